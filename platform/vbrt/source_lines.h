// Physical lines of Basic source: where a line goes on to the next one (a
// line continuation), and whether a line starts with a line number. A line
// number is the digits a physical line starts with, in its first column,
// followed by a blank, a tab, a colon, a comment's quote or the line's end; a line that goes on
// from the one before starts with none, whatever it holds. Everything that
// reads line numbers out of source text asks here, so that no two readers
// disagree about which lines carry one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vbrt {

// Whether a physical line continues on the next one: its last character
// other than blanks and tabs is "_", standing alone (at the start of the
// line or after a blank or tab). A comment, and a Rem remark, continues so
// as well: the engine's scanners read both by this rule.
bool continuesOnNextLine(std::string_view line);

// Where the continuation mark of a continued line starts (the blank or tab
// before its "_", or 0 when the "_" stands first); the line's length when it
// does not continue.
std::size_t continuationMarkAt(std::string_view line);

struct LineNumber {
    std::string_view digits;       // as written, leading zeros included
    std::optional<int32_t> value;  // none when the digits exceed a Long
};

// The line number a physical line starts with, given whether the physical
// line before it continued onto it.
std::optional<LineNumber> lineNumberOf(std::string_view line, bool continuesPrevious);

// Reads physical lines in order and answers for each whether it starts with
// a line number, keeping track of continuations itself.
class LineNumberReader {
public:
    std::optional<LineNumber> next(std::string_view physicalLine) {
        auto number = lineNumberOf(physicalLine, continued_);
        continued_ = continuesOnNextLine(physicalLine);
        return number;
    }
    // Whether the last line read continues onto the next.
    bool continued() const { return continued_; }

private:
    bool continued_ = false;
};

}  // namespace vbrt
