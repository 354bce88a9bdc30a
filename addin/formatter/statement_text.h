// Text helpers the format engine shares: the masked copy of a statement in
// which only real code can be searched, and the line number a line starts
// with. Trimming is Basic's own, spaces only (vbrt::trimSpaces and its left
// and right forms).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vbrt/source_lines.h"

namespace ksformatter {

int leadingBlankCount(std::string_view s);
std::string toLower(std::string_view s);
// n blanks; a negative count gives none.
std::string blanks(int n);
bool isIdentifierChar(char c);

// A piece of a statement kept over several lines, cut out at a colon or a
// comma, without the line continuations at its ends: the blanks, the "_"
// and the line break that stood between it and the rest of the statement.
std::string_view trimContinuations(std::string_view piece);

// A copy of the same length in which string literals (one left open to the
// end of its line), everything inside parentheses and ":=" are blanked out.
std::string maskLiterals(std::string_view statement);

// For each character of a statement, whether it lies inside a literal that
// must stay whole: a string, a bracketed name or a date literal.
std::vector<bool> insideLiterals(std::string_view statement);

// Position of the first "'" in a masked copy (the start of a comment), or
// the length when there is none.
std::size_t commentStart(std::string_view masked);

// The line number the formatter takes off a physical line read in order:
// the one the shared reader finds, except before a colon ("10:" is kept
// whole, as a label).
std::optional<vbrt::LineNumber> takenLineNumber(vbrt::LineNumberReader& reader, std::string_view physicalLine);

// Whether the trimmed, lower-cased text starts with `word` as a whole word.
bool startsWithWord(std::string_view lowerText, std::string_view word);

// A continuation mark is a blank and an underscore; an underscore alone at
// the start of a line is a name. A line holding only the mark keeps the
// blank before it wherever indenting moves it.
bool startsWithLoneMark(std::string_view text);

// Whether the formatter reads a statement (its physical lines as written,
// joined by CR LF) as Basic, and so may lay it out anew. It does not where
// the code holds an underscore that neither belongs to a name nor is a
// line continuation ("a _: b", ":_"), or a type character on a word of a
// declaration's head ("Public Sub% e", "Dim x As% Long"): taken apart,
// joined or given an "As" clause, such a statement would come to say
// something else. Comments and Rem remarks may hold anything.
bool readsAsBasic(std::string_view statement);

// Kept continuation lines move along with their first line: `moved`
// columns to the right (left when negative, over blanks only).
void shiftContinuationLines(std::string& text, int moved);

}  // namespace ksformatter
