// Splits RTF into groups, control words, control symbols, hex escapes,
// binary runs and text. Knows nothing of what the words mean.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rtf {

struct Token {
    enum Kind { GroupOpen, GroupClose, ControlWord, ControlSymbol, HexByte, Binary, Text, End };
    Kind kind = End;
    std::string_view word;  // ControlWord: the letters
    bool hasParam = false;
    int32_t param = 0;
    char symbol = 0;         // ControlSymbol
    unsigned char byte = 0;  // HexByte
    std::string_view text;   // Text and Binary
    std::size_t offset = 0;  // where the token starts
};

class Lexer {
public:
    explicit Lexer(std::string_view input) : in_(input) {}
    Token next();
    std::string_view input() const { return in_; }

private:
    Token controlWord(std::size_t start);
    std::string_view in_;
    std::size_t pos_ = 0;
};

}  // namespace rtf
