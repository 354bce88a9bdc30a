// Tool-set files for the Find Macro tests, written through the model: two
// sets with a tool of the same description, two files whose names differ
// only in case, a separator, a picture that does not decode and a file cut
// short.
#pragma once

#include <QColor>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/vbhtoolset/CVBHTools.h"

namespace options::test {

inline const char* const kFormatModuleHelp =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red0\\green0\\blue255;}\r\n"
    "\\pard\\f0\\fs20 Formats the \\b current\\b0  module: indents, blank lines and comments as the "
    "\\cf1 format settings\\cf0  say.\\par\r\n"
    "\\i Undo\\i0  brings the old text back.\\par\r\n}\r\n";

struct FixtureTool {
    std::string description;
    int16_t type;
    std::string fileName;
    std::string help = {};
};

inline CVBHToolPtr fixtureTool(const FixtureTool& spec, const ToolPicturePtr& picture) {
    auto tool = CVBHTool::create();
    tool->Enabled = true;
    tool->Description = spec.description;
    tool->ToolType = spec.type;
    tool->FileName = spec.fileName;
    tool->HelpString = spec.help;
    tool->Picture = picture;
    tool->setIntoolBar(true);
    return tool;
}

inline void writeFixtureSet(const std::string& path, const std::string& description,
                            const std::vector<FixtureTool>& tools, const ToolPicturePtr& picture) {
    CVBHTools set;
    set.setDescription(description);
    set.setFLAGS(1);
    std::vector<std::string> names;
    for (const FixtureTool& spec : tools) {
        set.Add(fixtureTool(spec, picture));
        names.push_back(spec.description);
    }
    if (!set.Save(path, names)) throw std::runtime_error(set.ErrorDescription);
}

inline ToolPicturePtr redSquare() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(200, 0, 0));
    return ToolPicture::fromImage(image);
}

// Rows of the whole folder, in the order of the file names without case:
// edit.kst, Extra.kst, extra.kst, macros.kst (broken.kst is cut short).
inline void writeFixtureToolSets(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const ToolPicturePtr picture = redSquare();
    writeFixtureSet(folder + "/macros.kst", "Macro Tools",
                    {{"Format Module", 2, "format.ksm", kFormatModuleHelp},
                     {"Make Comments", 2, "comments.ksm"},
                     {"Separator 1", 5, ""},
                     {"Notepad", 0, "notepad.exe"}},
                    picture);
    writeFixtureSet(folder + "/edit.kst", "Editing Helpers",
                    {{"Format Module", 2, "fmtedit.ksm"}, {"Macro Recorder", 2, "record.ksm"}}, picture);
    writeFixtureSet(folder + "/Extra.kst", "Extras", {{"Zap Blank Lines", 2, "zap.ksm"}},
                    ToolPicture::fromStoredBytes(std::string("not a bitmap") + '\0'));
    // Written under another name first: the writer would take Extra.kst
    // for extra.kst, as names are matched without case.
    writeFixtureSet(folder + "/second.tmp", "Extras", {{"Zap Blank Lines", 2, "zap2.ksm"}}, picture);
    std::filesystem::rename(folder + "/second.tmp", folder + "/extra.kst");
    writeFixtureSet(folder + "/broken.kst", "Broken", {{"Lost Tool", 2, "lost.ksm"}, {"Lost Too", 2, "l.ksm"}},
                    picture);
    std::filesystem::resize_file(folder + "/broken.kst", std::filesystem::file_size(folder + "/broken.kst") - 40);
    // A file of another kind under the tool-set extension: passed over.
    std::ofstream(folder + "/readme.kst", std::ios::binary) << "Tool sets of this folder\r\n";
}

}  // namespace options::test
