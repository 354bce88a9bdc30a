// Small text helpers over the suite's byte strings, one of each.
#pragma once

#include <string_view>
#include <vector>

namespace vbrt {

// The sets of characters the trims below take off.
inline constexpr std::string_view kBlanks = " \t";  // spaces and tabs
inline constexpr std::string_view kLineEnds = "\r\n";
inline constexpr std::string_view kWhiteSpace = " \t\r\n";  // blanks and line ends

// The characters of `set` taken off both ends, the left end or the right end.
std::string_view trim(std::string_view s, std::string_view set);
std::string_view trimLeft(std::string_view s, std::string_view set);
std::string_view trimRight(std::string_view s, std::string_view set);

// Basic's Trim$, LTrim$ and RTrim$: spaces only.
std::string_view trimSpaces(std::string_view s);
std::string_view trimLeftSpaces(std::string_view s);
std::string_view trimRightSpaces(std::string_view s);
// Blanks (spaces and tabs), as source text separates its words.
std::string_view trimBlanks(std::string_view s);
std::string_view trimLeftBlanks(std::string_view s);
std::string_view trimRightBlanks(std::string_view s);
// Blanks and line ends, as a line read from a file may still hold them.
std::string_view trimWhiteSpace(std::string_view s);

// The lines of a text: CR LF, LF and a lone CR each end one. What follows
// the last line end is the last line, empty after a final line end, so
// joining the lines with one line end gives the text back.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace vbrt
