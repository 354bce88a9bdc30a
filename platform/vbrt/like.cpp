/*
 * Matches a text against a Like pattern in two steps. compile turns the pattern into tokens,
 * folding literal and list characters by the compare mode. Like then walks text and tokens
 * together, folding each text byte the same way and backtracking only to the last star. A
 * malformed list raises the error while compiling, before any text is read.
 */
#include "vbrt/like.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "vbrt/basic_error.h"
#include "vbrt/textcase.h"

namespace vbrt {
namespace {

// One pattern element: ch is used only by Literal, and negated and ranges only by CharList, where
// each range is an inclusive pair of folded bytes.
struct Token {
    enum Kind { Star, AnyChar, Digit, Literal, CharList } kind = Literal;
    uint8_t ch = 0;
    bool negated = false;
    std::vector<std::pair<uint8_t, uint8_t>> ranges;
};

uint8_t fold(char c, CompareMode mode) { return static_cast<uint8_t>(mode == CompareMode::Text ? lowerCp1252(c) : c); }

[[noreturn]] void invalidPattern() { throw Error(kErrInvalidPattern, "", "Invalid pattern string"); }

std::vector<Token> compile(std::string_view pattern, CompareMode mode) {
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        Token t;
        if (c == '*') {
            // A run of stars collapses into one, since extra stars match nothing more and would
            // only add backtracking steps.
            if (!tokens.empty() && tokens.back().kind == Token::Star) continue;
            t.kind = Token::Star;
        } else if (c == '?') {
            t.kind = Token::AnyChar;
        } else if (c == '#') {
            t.kind = Token::Digit;
        } else if (c == '[') {
            // The first ']' after the '[' closes the list, so "[]]" is an empty list followed by a
            // literal ']'.
            std::size_t close = pattern.find(']', i + 1);
            if (close == std::string_view::npos) invalidPattern();
            std::string_view list = pattern.substr(i + 1, close - i - 1);
            i = close;
            // "[]" matches the empty text: nothing to consume.
            if (list.empty()) continue;
            t.kind = Token::CharList;
            if (list[0] == '!') {
                t.negated = true;
                list.remove_prefix(1);
            }
            for (std::size_t k = 0; k < list.size(); ++k) {
                uint8_t lo = fold(list[k], mode);
                // A '-' with a character on each side makes a range. First or last, it takes the
                // else branch as a member, so "[a-]" gives the ranges a..a and -..-.
                if (k + 2 < list.size() && list[k + 1] == '-') {
                    uint8_t hi = fold(list[k + 2], mode);
                    // The order is checked on folded bytes, so "[Z-a]" passes in Binary mode but
                    // raises in Text mode, where it reads as z..a.
                    if (hi < lo) invalidPattern();
                    t.ranges.emplace_back(lo, hi);
                    k += 2;
                } else {
                    t.ranges.emplace_back(lo, lo);
                }
            }
        } else {
            t.kind = Token::Literal;
            t.ch = fold(c, mode);
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

bool matchesOne(const Token& t, uint8_t c) {
    switch (t.kind) {
    case Token::AnyChar: return true;
    case Token::Digit: return c >= '0' && c <= '9';
    case Token::Literal: return c == t.ch;
    case Token::CharList: {
        bool in = false;
        for (auto [lo, hi] : t.ranges)
            if (c >= lo && c <= hi) in = true;
        return in != t.negated;
    }
    case Token::Star: return false;
    }
    return false;
}

}  // namespace

bool Like(std::string_view text, std::string_view pattern, CompareMode mode) {
    std::vector<Token> tokens = compile(pattern, mode);
    // Every token but "*" takes exactly one character, so remembering only
    // the last star and retrying from one character further is complete.
    std::size_t ti = 0, pi = 0;
    std::size_t starToken = SIZE_MAX, starText = 0;
    while (ti < text.size()) {
        if (pi < tokens.size() && tokens[pi].kind == Token::Star) {
            starToken = pi++;
            starText = ti;
        } else if (pi < tokens.size() && matchesOne(tokens[pi], fold(text[ti], mode))) {
            ++pi;
            ++ti;
        } else if (starToken != SIZE_MAX) {
            pi = starToken + 1;
            ti = ++starText;
        } else {
            return false;
        }
    }
    while (pi < tokens.size() && tokens[pi].kind == Token::Star) ++pi;
    return pi == tokens.size();
}

}  // namespace vbrt
