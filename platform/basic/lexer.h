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

// Reads a module's text one token at a time, as the parser asks for the
// next, so that a load holds only the tokens it is looking at however long
// a line is. Raises SyntaxError, when it reaches it, for a string or date
// literal left open or a character that starts no token.
class Lexer {
public:
    explicit Lexer(std::string_view source) : s_(source) {}

    // The next token; after the text a last Newline, then End at every call.
    Token next();

private:
    char peek(std::size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }
    void push(Tok kind, std::string text = {});
    void newline();
    void skipToLineEnd();
    void scanOne();
    void scanName();
    void scanNumber();
    void scanRadix();
    void scanString();
    bool looksLikeDate() const;
    void scanDate();

    std::string_view s_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool space_ = false;
    bool ended_ = false;     // the last Newline was handed out
    bool scanned_ = false;   // scanOne made a token, in tok_
    bool anyToken_ = false;  // a token was made since the text began
    Tok lastKind_ = Tok::End;
    Token tok_;
};

}  // namespace basic
