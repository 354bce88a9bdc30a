// What travels on the parse stack: a token carries its lexeme (a view into the
// source being parsed) and its line; a construct carries the four attributes
// by which texts move up the parse tree, plus the source it covers so that an
// action can render an expression as written without rebuilding it piece by
// piece.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ksvb5p {

struct Token {
    std::string_view text;
    int32_t line = 0;
};

struct StackElement {
    int32_t Line = 0;
    std::string Text1;
    std::string Text2;
    std::string Text3;
    // The source text the construct was parsed from (a view into the buffer
    // of the running parse; empty for constructs built by hand).
    std::string_view Span;
};

// What the parse stack holds for a symbol: for a token its text and line; for
// a construct the source it covers and its first line, and the index of its
// element in the grammar's element pool (0: none, the construct has no texts).
// The index lives in the tail padding of the token part, which keeps the
// value at 24 bytes; the parser copies it on every shift and reduction.
struct StackValue : Token {
    uint32_t el = 0;
};
static_assert(sizeof(StackValue) == sizeof(Token));

// A construct made of one token: its text and line.
inline StackElement tokenElement(const Token& t) {
    StackElement e;
    e.Text1.assign(t.text.data(), t.text.size());
    e.Line = t.line;
    e.Span = t.text;
    return e;
}

// The source from the start of `first` to the end of `last` (both views into
// the same buffer, `first` not after `last`).
inline std::string_view joinSpans(std::string_view first, std::string_view last) {
    if (first.empty()) return last;
    if (last.empty()) return first;
    return std::string_view(first.data(), static_cast<std::size_t>(last.data() + last.size() - first.data()));
}

// Source text as one line: every line continuation (blank, underscore, line
// end and the next line's indentation) becomes a single blank.
std::string renderSource(std::string_view source);

}  // namespace ksvb5p
