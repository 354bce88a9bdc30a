#include "rtf/rtf_lexer.h"

#include <limits>

namespace rtf {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Token token(Token::Kind kind, std::size_t offset) {
    Token t;
    t.kind = kind;
    t.offset = offset;
    return t;
}

}  // namespace

Token Lexer::next() {
    while (pos_ < in_.size()) {
        std::size_t start = pos_;
        char c = in_[pos_];
        if (c == '{') {
            ++pos_;
            return token(Token::GroupOpen, start);
        }
        if (c == '}') {
            ++pos_;
            return token(Token::GroupClose, start);
        }
        if (c == '\r' || c == '\n' || c == '\0') {
            ++pos_;
            continue;
        }
        if (c == '\\') {
            if (pos_ + 1 >= in_.size()) {
                ++pos_;
                continue;
            }
            char d = in_[pos_ + 1];
            if (isLetter(d)) return controlWord(start);
            if (d == '\'') {
                int hi = pos_ + 2 < in_.size() ? hexValue(in_[pos_ + 2]) : -1;
                int lo = pos_ + 3 < in_.size() ? hexValue(in_[pos_ + 3]) : -1;
                if (hi < 0 || lo < 0) {
                    pos_ += 2;
                    continue;
                }
                pos_ += 4;
                Token t = token(Token::HexByte, start);
                t.byte = static_cast<unsigned char>(hi * 16 + lo);
                return t;
            }
            pos_ += 2;
            // A backslash before a line end is an old spelling of \par.
            Token t = token(Token::ControlSymbol, start);
            t.symbol = d;
            if (d == '\r' || d == '\n') {
                t.kind = Token::ControlWord;
                t.word = "par";
            }
            return t;
        }
        while (pos_ < in_.size()) {
            char t = in_[pos_];
            if (t == '\\' || t == '{' || t == '}' || t == '\r' || t == '\n' || t == '\0') break;
            ++pos_;
        }
        Token t = token(Token::Text, start);
        t.text = in_.substr(start, pos_ - start);
        return t;
    }
    return token(Token::End, in_.size());
}

Token Lexer::controlWord(std::size_t start) {
    Token t = token(Token::ControlWord, start);
    std::size_t p = start + 1;
    while (p < in_.size() && isLetter(in_[p]) && p - start <= 32) ++p;
    t.word = in_.substr(start + 1, p - start - 1);
    bool negative = false;
    if (p < in_.size() && in_[p] == '-' && p + 1 < in_.size() && isDigit(in_[p + 1])) {
        negative = true;
        ++p;
    }
    if (p < in_.size() && isDigit(in_[p])) {
        int64_t value = 0;
        while (p < in_.size() && isDigit(in_[p])) {
            if (value <= std::numeric_limits<int32_t>::max()) value = value * 10 + (in_[p] - '0');
            ++p;
        }
        if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
        t.hasParam = true;
        t.param = static_cast<int32_t>(negative ? -value : value);
    }
    if (p < in_.size() && in_[p] == ' ') ++p;
    pos_ = p;
    if (t.word == "bin" && t.hasParam) {
        std::size_t n = t.param > 0 ? static_cast<std::size_t>(t.param) : 0;
        if (n > in_.size() - pos_) n = in_.size() - pos_;
        t.kind = Token::Binary;
        t.text = in_.substr(pos_, n);
        pos_ += n;
    }
    return t;
}

}  // namespace rtf
