// Like: Basic's pattern match. "*" any run of characters, "?" one character,
// "#" one digit, "[a-z]" one character of a list or range, "[!a-z]" one
// character outside it; "[*]", "[?]", "[#]" match those characters; a "-"
// first or last in a list is itself. Binary comparison compares bytes
// (letter case counts); text comparison ignores Windows-1252 letter case.
#pragma once

#include <string_view>

namespace vbrt {

enum class CompareMode { Binary, Text };

// Raises Error 93 (invalid pattern string) for an unclosed "[" or a
// descending range such as "[z-a]".
bool Like(std::string_view text, std::string_view pattern, CompareMode mode = CompareMode::Binary);

}  // namespace vbrt
