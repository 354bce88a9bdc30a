// The tool-set files of a folder with their header descriptions and flags,
// for the tool box's tool-set menu. Each file is read into a fresh set, so
// a file of the oldest form, which has no header, never shows the
// description of the file read before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ToolSetListing {
    std::string path;         // folder and file name
    std::string fileName;     // as it stands in the folder
    std::string description;  // "" when the file has none or is not a tool set
    int16_t flags = 0;        // bit value 1: listed in the tool-set menu
};

// Every ".kst" file of the folder (extension compared without case), in
// file-name order. A folder that does not exist lists nothing.
std::vector<ToolSetListing> listToolSets(const std::string& folder);
