/*
 * Turns Basic source text into tokens one at a time. next() keeps calling scanOne until something
 * pushes a token, so blanks, comments, line continuations and blank lines are consumed without
 * giving one. The lexer tracks the line number and whether a blank came before each token. Numbers
 * are read in the C locale. Radix literals become Integer or Long values, and a "#" starts a date
 * only when the text up to the next "#" parses as one.
 */
#include "basic/lexer.h"

#include <locale.h>

#include <cctype>
#include <cstdlib>

#include "basic/dates.h"
#include "vbrt/textcase.h"

namespace basic {
namespace {

// Every byte from 0xC0 up counts as a letter, so a name may start with a non-ASCII lead byte.
bool isIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0; }
bool isIdentChar(unsigned char c) { return isIdentStart(c) || (c >= '0' && c <= '9') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isTypeChar(char c) { return c == '%' || c == '&' || c == '!' || c == '#' || c == '@' || c == '$'; }

// A number in the source has a decimal point whatever the user's locale (a
// Qt program switches the C library to it), as Basic reads it.
double sourceNumber(const std::string& text) {
    // Made once and reused. strtod_l ignores the process locale, so "1.5" always reads as one and
    // a half.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return ::strtod_l(text.c_str(), nullptr, cLocale);
}

}  // namespace

// At the end of the text the first call gives a Newline and every later call gives End, so the
// last statement is always closed by a Newline.
Token Lexer::next() {
    scanned_ = false;
    while (!scanned_) {
        if (pos_ < s_.size()) {
            scanOne();
        } else {
            push(ended_ ? Tok::End : Tok::Newline);
            ended_ = true;
        }
    }
    return std::move(tok_);
}

// Takes the pending blank flag into the token and clears it, then marks the token as scanned so
// the loop in next() stops.
void Lexer::push(Tok kind, std::string text) {
    tok_ = Token{};
    tok_.kind = kind;
    tok_.line = line_;
    tok_.text = std::move(text);
    tok_.spaceBefore = space_;
    space_ = false;
    scanned_ = true;
    anyToken_ = true;
    lastKind_ = kind;
}

// No Newline is given before the first token or after another Newline, so leading and repeated
// blank lines vanish, while line_ still counts every line.
void Lexer::newline() {
    // Blank lines give no tokens of their own, but keep the count.
    if (anyToken_ && lastKind_ != Tok::Newline) push(Tok::Newline);
    ++line_;
}

void Lexer::skipToLineEnd() {
    while (pos_ < s_.size() && s_[pos_] != '\n' && s_[pos_] != '\r') ++pos_;
}

void Lexer::scanOne() {
    char c = s_[pos_];
    if (c == ' ' || c == '\t' || c == '\f') {
        ++pos_;
        space_ = true;
        return;
    }
    if (c == '\r' || c == '\n') {
        ++pos_;
        // A CR LF pair counts as one line end.
        if (c == '\r' && peek() == '\n') ++pos_;
        newline();
        return;
    }
    // "_" at the end of a line (after a blank) joins it with the next.
    if (c == '_' && space_) {
        // Only blanks may follow the "_" before the line end. For "x = a _" followed by "+ b" on
        // the next line, the tokens are x = a + b with no Newline between. Any other "_" reaches
        // the switch below and is an invalid character.
        std::size_t p = pos_ + 1;
        while (p < s_.size() && (s_[p] == ' ' || s_[p] == '\t')) ++p;
        if (p >= s_.size() || s_[p] == '\r' || s_[p] == '\n') {
            pos_ = p;
            if (pos_ < s_.size()) {
                if (s_[pos_] == '\r' && peek(1) == '\n') ++pos_;
                ++pos_;
            }
            ++line_;
            space_ = true;
            return;
        }
    }
    // The line end itself is left for the next scan, so a comment line still ends its statement.
    if (c == '\'') {
        skipToLineEnd();
        return;
    }
    if (isIdentStart(static_cast<unsigned char>(c))) return scanName();
    // ".5" starts a number, but a "." before anything else is a member Dot.
    if (isDigit(c) || (c == '.' && isDigit(peek(1)))) return scanNumber();
    if (c == '"') return scanString();
    if (c == '&' && (peek(1) == 'H' || peek(1) == 'h' || peek(1) == 'O' || peek(1) == 'o')) return scanRadix();
    if (c == '#' && looksLikeDate()) return scanDate();
    ++pos_;
    switch (c) {
    case ':':
        if (peek() == '=') {
            ++pos_;
            return push(Tok::ColonEq);
        }
        return push(Tok::Colon);
    case ',': return push(Tok::Comma);
    case ';': return push(Tok::Semicolon);
    case '(': return push(Tok::LParen);
    case ')': return push(Tok::RParen);
    case '.': return push(Tok::Dot);
    case '!': return push(Tok::Bang);
    case '#': return push(Tok::Hash);
    case '+': return push(Tok::Plus);
    case '-': return push(Tok::Minus);
    case '*': return push(Tok::Star);
    case '/': return push(Tok::Slash);
    case '\\': return push(Tok::Backslash);
    case '^': return push(Tok::Caret);
    case '&': return push(Tok::Amp);
    case '=': return push(Tok::Eq);
    case '<':
        if (peek() == '>') return ++pos_, push(Tok::Ne);
        if (peek() == '=') return ++pos_, push(Tok::Le);
        return push(Tok::Lt);
    case '>':
        if (peek() == '=') return ++pos_, push(Tok::Ge);
        return push(Tok::Gt);
    // Any character not handled above is a syntax error on the current line.
    default: throw SyntaxError{line_, std::string("Invalid character '") + c + "'"};
    }
}

void Lexer::scanName() {
    std::size_t start = pos_;
    while (pos_ < s_.size() && isIdentChar(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    std::string name(s_.substr(start, pos_ - start));
    // Rem is a comment only as a whole word: "Remark" stays a name, while "Rem" followed by a
    // colon skips the rest of the line.
    if (name.size() == 3 && vbrt::equalsNoCase(name, "Rem") &&
        (pos_ >= s_.size() || s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n' ||
         s_[pos_] == ':')) {
        skipToLineEnd();
        return;
    }
    char type = 0;
    // "a!b" is a bang access, not a Single suffix; a suffix is followed
    // by something that cannot continue a name.
    if (isTypeChar(peek()) && !(peek() == '!' && isIdentStart(static_cast<unsigned char>(peek(1)))) &&
        !(peek() == '&' && (peek(1) == 'H' || peek(1) == 'h')) && !isIdentChar(static_cast<unsigned char>(peek(1))) &&
        peek(1) != '"')
        type = s_[pos_++];
    push(Tok::Ident, std::move(name));
    tok_.typeChar = type;
}

// For "5.x" the "." is left as a Dot. An exponent needs a digit after E or D, optionally with a
// sign. D becomes E for strtod, so "1D3" reads as 1000, a Float.
void Lexer::scanNumber() {
    std::size_t start = pos_;
    bool isFloat = false;
    while (isDigit(peek())) ++pos_;
    if (peek() == '.' && isDigit(peek(1))) {
        isFloat = true;
        ++pos_;
        while (isDigit(peek())) ++pos_;
    } else if (peek() == '.' && !isIdentStart(static_cast<unsigned char>(peek(1)))) {
        isFloat = true;
        ++pos_;
    }
    if ((peek() == 'E' || peek() == 'e' || peek() == 'D' || peek() == 'd') &&
        (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
        isFloat = true;
        pos_ += 2;
        while (isDigit(peek())) ++pos_;
    }
    std::string text(s_.substr(start, pos_ - start));
    for (char& ch : text)
        if (ch == 'D' || ch == 'd') ch = 'E';
    double value = sourceNumber(text);
    char type = 0;
    // A fraction, an exponent or a suffix of !, # or @ makes the token a Float. "10%" and "10&"
    // stay Integer tokens that carry their suffix.
    if (isTypeChar(peek()) && !isIdentChar(static_cast<unsigned char>(peek(1)))) type = s_[pos_++];
    push(isFloat || type == '!' || type == '#' || type == '@' ? Tok::Float : Tok::Integer, text);
    tok_.number = value;
    tok_.typeChar = type;
}

void Lexer::scanRadix() {
    int base = (peek(1) == 'H' || peek(1) == 'h') ? 16 : 8;
    pos_ += 2;
    std::size_t start = pos_;
    while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    std::string digits(s_.substr(start, pos_ - start));
    if (digits.empty()) throw SyntaxError{line_, "Expected: number after &H or &O"};
    unsigned long long v = std::strtoull(digits.c_str(), nullptr, base);
    char type = 0;
    if (peek() == '&' || peek() == '%') type = s_[pos_++];
    // &HFFFF is the Integer -1; beyond 16 bits the literal is a Long.
    double value;
    // &HFFFF is 65535, which is at most 0xFFFF, so it becomes the Integer -1. &HFFFF& and &H10000
    // become Longs, 65535 and 65536. Larger values keep only their low 32 bits.
    if (type != '&' && v <= 0xFFFF)
        value = static_cast<int16_t>(v);
    else
        value = static_cast<int32_t>(static_cast<uint32_t>(v));
    push(Tok::Integer, digits);
    tok_.number = value;
    tok_.typeChar = (type == '&' || v > 0xFFFF) ? '&' : '%';
}

// A doubled quote stands for one quote: "say ""hi""" gives say "hi". A line end or the end of the
// text before the closing quote is an error.
void Lexer::scanString() {
    ++pos_;
    std::string text;
    for (;;) {
        if (pos_ >= s_.size() || s_[pos_] == '\r' || s_[pos_] == '\n')
            throw SyntaxError{line_, "Expected: closing quote"};
        char c = s_[pos_++];
        if (c == '"') {
            if (peek() == '"') {
                text += '"';
                ++pos_;
                continue;
            }
            break;
        }
        text += c;
    }
    push(Tok::String, std::move(text));
}

// "#" starts a date literal only when a closing "#" follows on the line
// and the text between looks like a date or time; otherwise it is the
// file-number mark of "Print #1".
bool Lexer::looksLikeDate() const {
    // Looks only at the text before the next "#" on this line, which may hold digits, letters,
    // blanks, commas and / - :. "#1/2/2000#" passes, while "#1: Unlock #1" fails because a date
    // cannot be parsed from it.
    std::size_t p = pos_ + 1;
    bool digit = false;
    while (p < s_.size() && s_[p] != '#' && s_[p] != '\r' && s_[p] != '\n') {
        char c = s_[p];
        if (isDigit(c))
            digit = true;
        else if (!(c == '/' || c == '-' || c == ':' || c == ' ' || c == ',' ||
                   std::isalpha(static_cast<unsigned char>(c))))
            return false;
        ++p;
    }
    // "#1: Unlock #1" holds no date: the text between must read as one.
    return digit && p < s_.size() && s_[p] == '#' && p > pos_ + 1 &&
           (s_.substr(pos_ + 1, p - pos_ - 1).find_first_of("/:-") != std::string_view::npos) &&
           parseDate(s_.substr(pos_ + 1, p - pos_ - 1)).has_value();
}

void Lexer::scanDate() {
    // looksLikeDate has already found the closing "#". The token's text leaves out both marks.
    std::size_t end = s_.find('#', pos_ + 1);
    std::string text(s_.substr(pos_ + 1, end - pos_ - 1));
    pos_ = end + 1;
    push(Tok::Date, std::move(text));
}

}  // namespace basic
