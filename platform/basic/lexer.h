// The macro language's scanner: turns module text into tokens with their
// line numbers. It knows nothing of statements; the parser decides what a
// word means. Line continuations ("_" at the end of a line) are joined here,
// comments (' and Rem) dropped, and each physical line end becomes one
// Newline token so that the parser sees Basic's logical lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace basic {

enum class Tok : uint8_t {
    End,
    Newline,
    Ident,    // a name; text holds it as written, typeChar its suffix
    Integer,  // whole number literal (value in number)
    Float,    // number with fraction or exponent
    String,
    Date,  // #...# literal, text holds what stood between the marks
    Colon,
    ColonEq,  // := of a named argument
    Comma,
    Semicolon,
    LParen,
    RParen,
    Dot,
    Bang,
    Hash,
    Plus,
    Minus,
    Star,
    Slash,
    Backslash,
    Caret,
    Amp,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
};

struct Token {
    Tok kind = Tok::End;
    int line = 0;
    std::string text;
    double number = 0;
    char typeChar = 0;         // one of %&!#@$ after a name or number, else 0
    bool spaceBefore = false;  // "a (b)" differs from "a(b)" in a call statement
};

struct SyntaxError {
    int line;
    std::string text;
};

// Raises SyntaxError for a string or date literal left open.
std::vector<Token> tokenize(std::string_view source);

}  // namespace basic
