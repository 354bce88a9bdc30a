// Small text helpers over the suite's byte strings, one of each.
#pragma once

#include <string_view>
#include <vector>

namespace vbrt {

// Basic's Trim$, LTrim$ and RTrim$: spaces only.
std::string_view trimSpaces(std::string_view s);
// Blanks (spaces and tabs), as source text separates its words.
std::string_view trimBlanks(std::string_view s);
std::string_view trimLeftBlanks(std::string_view s);
std::string_view trimRightBlanks(std::string_view s);

// The lines of a text: CR LF, LF and a lone CR each end one. What follows
// the last line end is the last line, empty after a final line end, so
// joining the lines with one line end gives the text back.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace vbrt
