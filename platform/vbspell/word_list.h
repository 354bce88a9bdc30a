// Custom dictionaries are plain word lists: one word a line, in the
// encoding of the dictionary they go with. Reading takes any line ends and
// skips blank lines and repeats; writing uses CR LF and goes through
// vbfs::AtomicFile, so a failed save keeps the old list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace spell {

std::vector<std::string> parseWordList(std::string_view bytes);
std::string formatWordList(const std::vector<std::string>& words);

// The words of a list file; an absent file is an empty list. Throws
// spell::Error when the file exists but cannot be read.
std::vector<std::string> readWordList(const std::string& path);
// Throws spell::Error when the list cannot be saved.
void writeWordList(const std::string& path, const std::vector<std::string>& words);

}  // namespace spell
