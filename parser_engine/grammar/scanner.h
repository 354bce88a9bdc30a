// The lexer of one source file: a flex scanner over the file's bytes in a
// buffer it may change, handing tokens to the grammar one at a time. Tokens
// keep their text as views into that buffer, so it outlives every token.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vbfs/file_buffer.h"
#include "vb_grammar.hpp"

// The flex scanner proper: keeps its start condition in its own state, the
// rest of what it remembers between tokens in a ScanContext.
int ksvb5p_scan(ksvb5p::StackValue& out, void* scanner);

namespace ksvb5p {

// The common tokens inside a statement read straight off the buffer, without
// the automaton: returns the kind, or -1 where the automaton must go on from
// the same place.
int ScanDirect(StackValue& out, void* scanner);

struct ScanContext;

// Whether a ".", "!" or "(" at `at`, after a name or ")", goes on with that
// name. Right after it, always; after blanks or a line continuation, too,
// except after the name a statement begins with, where it begins the first
// argument of a call ("MsgBox .Caption", "Foo (1), 2").
bool continuesName(const ScanContext& c, const char* at);

struct ScanContext {
    int32_t line = 1;
    int32_t lastTokenLine = 0;  // line of the last token that is not a line end
    int32_t tokenLine = 1;      // line of the last token handed out
    const char* prevEnd = nullptr;
    int prevKind = -1;
    // Where the statement being read begins: after the token that ended the
    // one before it (a line end, a colon, a label, Then or Else).
    const char* stmtStart = nullptr;
    int designerDepth = 0;
    bool classBlockOpen = false;
    bool inType = false;
    bool inEnum = false;
    // The block flags as the last line end and the one before it left them.
    bool inTypeAtLineEnd = false, inEnumAtLineEnd = false;
    bool inTypeAtLineStart = false, inEnumAtLineStart = false;
};

// Whether the text from `from` to `at` is one name and the blanks or line
// continuations after it: the parts of a name joined by ".", "!" and
// parenthesized arguments, with nothing between them.
bool followsOneName(const char* from, const char* at);

inline bool continuesName(const ScanContext& c, const char* at) {
    return c.prevEnd == at || !followsOneName(c.stmtStart, at);
}

class Scanner {
public:
    // Room the scanner needs after the text in a buffer it scans in place: a
    // line end it may add, the two NULs that end a flex buffer, and room to
    // read a word eight bytes at a time.
    static constexpr std::size_t kSlack = 16;

    // Scans a copy of `source`.
    explicit Scanner(std::string_view source);
    // Scans the text in `buffer` in place (it must have kSlack bytes of room
    // after its end): NULs become blanks, a missing last line end is added.
    explicit Scanner(vbfs::FileBuffer& buffer);
    ~Scanner();
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // The next token into `value`; returns its kind (0 at the end).
    int next(StackValue& value) {
        if (direct_) {
            int kind = ScanDirect(value, scanner_);
            if (kind >= 0) return kind;
        }
        return ksvb5p_scan(value, scanner_);
    }
    // The line just ended did not parse: a Type or Enum block it opened is
    // not open for the lines after it.
    void dropLine();
    // Whether common tokens are read directly (the default) or every token
    // goes through the automaton; both give the same tokens.
    void setDirect(bool direct) { direct_ = direct; }
    // The line of the token the grammar looks at now.
    int32_t currentLine() const { return ctx_.tokenLine; }
    int32_t lastTokenLine() const { return ctx_.lastTokenLine; }

private:
    void start(vbfs::FileBuffer& buffer);

    vbfs::FileBuffer ownBuffer_;
    ScanContext ctx_;
    void* scanner_ = nullptr;
    bool direct_ = true;
};

}  // namespace ksvb5p
