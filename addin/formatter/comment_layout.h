// Placing comments: stand-alone comments held back until the next statement
// (aligned, and rewrapped into paragraphs between marker comments), and
// right-side comments set at their column, after the code or on a
// continuation line, wrapped with " _" when too long.
#pragma once

#include <string>
#include <vector>

#include "addin/formatter/format_settings.h"
#include "addin/formatter/formatted_line.h"

namespace ksformatter {

struct PendingComment {
    std::string text;  // trimmed, starts with the quote
    int32_t lineNumber = 0;
    std::string lineNumberText;  // empty for none
    // The column its code started at in the text read, its number
    // included; its continuation lines move as far as its first line does.
    // -1: they stay where they are.
    int codeStart = -1;
};

// Appends the pending comments to `out` at `column` (plus SACOffset when
// `applyOffset`), rewrapping the paragraphs between start and end markers.
// `numberWidth` is the number column's width (0 for none).
void flushStandAloneComments(const std::vector<PendingComment>& pending, std::vector<FormattedLine>& out, int column,
                             bool applyOffset, int numberWidth, const FormatSettings& settings);

// The text to append to a statement so that its comment stands where the
// settings say. `lastLineLength` is the length of the statement's last
// physical line; `numberWidth` is the number column's width (0 for none).
std::string placeRightSideComment(const std::string& comment, int lastLineLength, bool multiLine, int numberWidth,
                                  const FormatSettings& settings);

// The simpler placement used when long lines are not being continued.
std::string placeRightSideCommentPlain(const std::string& comment, int lastLineLength, const FormatSettings& settings);

}  // namespace ksformatter
