// Text helpers the format engine shares: blanks-only trimming (Basic's Trim
// touches blanks and nothing else), the masked copy of a statement in which
// only real code can be searched, and the leading line number of a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ksformatter {

std::string_view trimBlanks(std::string_view s);
std::string_view trimLeftBlanks(std::string_view s);
std::string_view trimRightBlanks(std::string_view s);
int leadingBlankCount(std::string_view s);
std::string toLower(std::string_view s);
// n blanks; a negative count gives none.
std::string blanks(int n);
bool isIdentifierChar(char c);

// A copy of the same length in which string literals, everything inside
// parentheses and ":=" are blanked out. An unterminated literal stays.
std::string maskLiterals(std::string_view statement);

// Position of the first "'" in a masked copy (the start of a comment), or
// the length when there is none.
std::size_t commentStart(std::string_view masked);

// The line number a line starts with: the text must start with the number
// (no blank before it) and the number must fit a Long; 0 otherwise.
int32_t leadingLineNumber(std::string_view line);

// Whether the trimmed, lower-cased text starts with `word` as a whole word.
bool startsWithWord(std::string_view lowerText, std::string_view word);

}  // namespace ksformatter
