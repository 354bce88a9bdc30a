#include "addin/formatter/comment_layout.h"

#include <algorithm>
#include <string_view>

#include "addin/formatter/statement_text.h"
#include "vbrt/text.h"

namespace ksformatter {

namespace {

FormattedLine commentLine(std::string text, int column, int32_t lineNumber = 0, std::string lineNumberText = {}) {
    FormattedLine line;
    line.text = std::move(text);
    line.indent = column;
    line.lineType = "comment";
    line.lineNumber = lineNumber;
    line.lineNumberText = std::move(lineNumberText);
    return line;
}

void wrapCommentText(std::string_view paragraph, std::vector<FormattedLine>& out, int column, int width) {
    const std::string prefix = blanks(column);
    std::string current = prefix + "' ";
    paragraph = vbrt::trimLeftSpaces(paragraph);
    std::size_t i = 0;
    while (i <= paragraph.size()) {
        std::size_t end = paragraph.find(' ', i);
        if (end == std::string_view::npos) end = paragraph.size();
        std::string_view word = paragraph.substr(i, end - i);
        if (!word.empty()) {
            // A word too long for any line opens its own line rather than
            // leaving an empty comment line, which would read as a paragraph
            // break the next time round.
            if (static_cast<int>(word.size() + current.size()) > width && current.size() > prefix.size() + 2) {
                out.push_back(commentLine(current, column));
                current = prefix + "' ";
            }
            current.append(word).push_back(' ');
        }
        i = end + 1;
    }
    std::string_view last = vbrt::trimSpaces(current);
    if (last.size() >= 3) out.push_back(commentLine(prefix + std::string(last), column));
}

}  // namespace

void flushStandAloneComments(const std::vector<PendingComment>& pending, std::vector<FormattedLine>& out, int column,
                             bool applyOffset, int numberWidth, const FormatSettings& s) {
    if (applyOffset) column += s.SACOffset;
    column = std::max(column, 0);
    const std::string startMarker = s.SACWrapStartIndicator.empty() ? std::string() : "'" + s.SACWrapStartIndicator;
    const std::string endMarker = "'" + s.SACWrapEndIndicator;
    bool inBlock = false;
    int width = s.MaximumLineWidth;
    std::string paragraph;
    auto output = [&](const PendingComment& c) {
        std::string text = blanks(column) + c.text;
        if (c.codeStart >= 0) {
            // Where the number column will put the first line's code: behind
            // its number, or behind the column's blanks when indented.
            int prefix = 0;
            if (numberWidth > 0 && !c.lineNumberText.empty())
                prefix = std::max(numberWidth + 1, static_cast<int>(c.lineNumberText.size()) + 1);
            else if (numberWidth > 0 && column > 0)
                prefix = numberWidth + 1;
            shiftContinuationLines(text, column + prefix - c.codeStart);
        }
        out.push_back(commentLine(std::move(text), column, c.lineNumber, c.lineNumberText));
    };
    auto rewrap = [&] {
        if (!paragraph.empty()) wrapCommentText(paragraph, out, column, width);
        paragraph.clear();
    };
    for (const PendingComment& c : pending) {
        if (inBlock) {
            if (c.text.compare(0, endMarker.size(), endMarker) == 0) {
                rewrap();
                output(c);
                inBlock = false;
            } else if (c.text == "'") {
                rewrap();
                out.push_back(commentLine(blanks(column) + "'", column));
            } else if (!c.lineNumberText.empty()) {
                // A numbered comment is a jump target: it keeps its own line.
                rewrap();
                output(c);
            } else {
                paragraph += ' ';
                paragraph += vbrt::trimSpaces(std::string_view(c.text).substr(1));
            }
        } else {
            if (!startMarker.empty() && c.text.compare(0, startMarker.size(), startMarker) == 0) {
                inBlock = true;
                width = s.SACWrapToStartLineWidth ? std::max(static_cast<int>(c.text.size()) + column, column + 30)
                                                  : static_cast<int>(s.MaximumLineWidth);
            }
            output(c);
        }
    }
    rewrap();
}

std::string placeRightSideComment(const std::string& comment, int lastLineLength, bool multiLine, int numberWidth,
                                  const FormatSettings& s) {
    const int nw = numberWidth > 0 ? numberWidth + 1 : 0;
    const int start = s.RSCStartColumn;
    std::string result;
    int running;
    if (lastLineLength + 1 <= start) {
        result = blanks(start - lastLineLength - 1 + (multiLine ? nw : 0));
        running = start - 1;
    } else if (s.RSCNextColumn) {
        result = " ";
        running = lastLineLength + 1;
    } else {
        result = " _\r\n" + blanks(start - 1 + nw);
        running = start - 1;
    }
    const std::string continuationIndent = blanks(start + 1 + nw);
    std::string_view text = vbrt::trimSpaces(comment);
    std::size_t i = 0;
    while (i <= text.size()) {
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(i, end - i);
        i = end + 1;
        if (word.empty()) continue;  // a run of blanks neither breaks nor fills a line
        if (word == "_" && i > text.size()) {
            // The comment's last word: the mark of a comment continued past
            // the text's last line. It stays behind the words on their line,
            // or ends the line a break before it just closed; a line opened
            // after it would be empty, and read as the comment's last.
            std::string placed(vbrt::trimRightSpaces(result));
            if (placed.ends_with("\r\n"))
                placed.resize(placed.size() - 2);
            else
                placed += " _";
            return placed;
        }
        if (static_cast<int>(word.size()) + running > s.MaximumLineWidth) {
            if (result.size() > 1)
                result = std::string(vbrt::trimRightSpaces(result)) + " _\r\n" + continuationIndent;
            else
                result = " _\r\n" + blanks(start - 1 + nw);
            running = static_cast<int>(continuationIndent.size());
        } else if (word == "_") {
            // An explicit break, unless the line has only just begun.
            if (running != static_cast<int>(continuationIndent.size())) {
                result = std::string(vbrt::trimRightSpaces(result)) + " _\r\n" + continuationIndent;
                running = static_cast<int>(continuationIndent.size());
            }
            continue;
        }
        result.append(word).push_back(' ');
        running += static_cast<int>(word.size()) + 1;
    }
    return std::string(vbrt::trimRightSpaces(result));
}

std::string placeRightSideCommentPlain(const std::string& comment, int lastLineLength, const FormatSettings& s) {
    if (lastLineLength < s.RSCStartColumn) return blanks(s.RSCStartColumn - lastLineLength - 1) + comment;
    if (s.RSCNextColumn) return " " + comment;
    return " _\r\n" + blanks(s.RSCStartColumn - 1) + comment;
}

}  // namespace ksformatter
