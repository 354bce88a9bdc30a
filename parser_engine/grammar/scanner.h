// The lexer of one source file: a flex scanner over a private copy of the
// text, handing tokens to the grammar one at a time. Tokens keep their text as
// views into that copy, so the copy outlives every token it produced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vb_grammar.hpp"

// The flex scanner proper: keeps its start condition in its own state, the
// rest of what it remembers between tokens in a ScanContext.
int ksvb5p_scan(ksvb5p::StackValue& out, void* scanner);

namespace ksvb5p {

struct ScanContext {
    int32_t line = 1;
    int32_t lastTokenLine = 0;  // line of the last token that is not a line end
    int32_t tokenLine = 1;      // line of the last token handed out
    const char* prevEnd = nullptr;
    int prevKind = -1;
    int designerDepth = 0;
    bool classBlockOpen = false;
    bool inType = false;
    bool inEnum = false;
};

class Scanner {
public:
    explicit Scanner(std::string_view source);
    // The copy goes into `buffer`, which the caller keeps from file to file
    // so that its storage is reused rather than allocated anew for each file.
    Scanner(std::string_view source, std::string& buffer);
    ~Scanner();
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // The next token into `value`; returns its kind (0 at the end).
    int next(StackValue& value) { return ksvb5p_scan(value, scanner_); }
    // The line of the token the grammar looks at now.
    int32_t currentLine() const { return ctx_.tokenLine; }
    int32_t lastTokenLine() const { return ctx_.lastTokenLine; }

private:
    std::string ownBuffer_;
    std::string& buffer_;
    ScanContext ctx_;
    void* scanner_ = nullptr;
};

}  // namespace ksvb5p
