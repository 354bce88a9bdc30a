// Declarations (one per line, type characters turned into "As" clauses,
// "As" aligned in a column) and the breaking of long statements into " _"
// continuation lines.
#pragma once

#include <string>
#include <vector>

#include "addin/formatter/format_settings.h"

namespace ksformatter {

// Splits a declaration at its top-level commas. The first line keeps the
// statement's own start; the others repeat the declaring words of
// `lineType` after `codeLevel` blanks.
std::vector<std::string> splitDeclaration(const std::string& text, const std::string& lineType, int codeLevel);

// Replaces type-declaration characters of the declared names by "As"
// clauses. Values (after "=") are never touched.
void replaceTypeCharacters(std::string& line);

// Moves the first " As " of each physical line to `AlignAsInColumn`.
void alignAsClause(std::string& line, const FormatSettings& settings);

// Breaks a statement longer than MaximumLineWidth at blanks outside string
// literals and bracketed names. Returns the length of its last physical
// line. A statement that already spans several lines, or would need more
// continuations than Basic accepts, stays as it is.
int continueLongLine(std::string& text, int numberWidth, const FormatSettings& settings);

// Length of the text after its last CR LF.
int lastLineLength(const std::string& text);

}  // namespace ksformatter
