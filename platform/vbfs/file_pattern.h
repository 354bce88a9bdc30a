// File names matched against a DOS file pattern ("*.bas", "name.*",
// "a?c.txt"), as Windows matches them: "*" any run of characters, "?" any
// one, letter case ignored, every other character itself ("[" and "#"
// included). A pattern ending in ".*" also matches the name without an
// extension: "name.*" finds "name", and "*.*" every file.
#pragma once

#include <string_view>

namespace vbfs {

bool hasWildcards(std::string_view name);
bool matchesFilePattern(std::string_view name, std::string_view pattern);

}  // namespace vbfs
