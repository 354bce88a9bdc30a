#include <gtest/gtest.h>

#include "vbrt/basic_error.h"
#include "vbrt/like.h"

namespace {

using vbrt::CompareMode;

struct LikeCase {
    const char* text;
    const char* pattern;
    CompareMode mode;
    bool expected;
};

constexpr auto B = CompareMode::Binary;
constexpr auto T = CompareMode::Text;

TEST(Like, MatchesAsBasicDoes) {
    const LikeCase cases[] = {
        {"", "", B, true},
        {"", "*", B, true},
        {"a", "", B, false},
        {"abc", "abc", B, true},
        {"abc", "ABC", B, false},
        {"abc", "ABC", T, true},
        {"abc", "a*", B, true},
        {"abc", "*c", B, true},
        {"abc", "*b*", B, true},
        {"abc", "a*d", B, false},
        {"aXbXc", "*X*X*", B, true},
        {"aaab", "*a*ab", B, true},
        {"mississippi", "*sip*", B, true},
        {"mississippi", "m*iss*ppi", B, true},
        {"abc", "a?c", B, true},
        {"ac", "a?c", B, false},
        {"a5", "a#", B, true},
        {"ax", "a#", B, false},
        {"F", "[A-Z]", B, true},
        {"f", "[A-Z]", B, false},
        {"f", "[A-Z]", T, true},
        {"f", "[!A-Z]", B, true},
        {"F", "[!A-Z]", B, false},
        {"b", "[ace]", B, false},
        {"e", "[ace]", B, true},
        {"-", "[-a]", B, true},
        {"-", "[a-]", B, true},
        {"-", "[!a-]", B, false},
        {"*", "[*]", B, true},
        {"x", "[*]", B, false},
        {"?", "[?]", B, true},
        {"#", "[#]", B, true},
        {"a]", "a]", B, true},
        {"ab", "a[]b", B, true},
        {"\xE4", "\xC4", T, true},  // a-umlaut against A-umlaut
        {"\xE4", "\xC4", B, false},
        {"\x9A", "\x8A", T, true},  // s-caron against S-caron
        {"Form1.frm", "*.FRM", T, true},
        {"Form1.frm", "*.FRM", B, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vbrt::Like(c.text, c.pattern, c.mode), c.expected)
            << '"' << c.text << "\" Like \"" << c.pattern << '"' << (c.mode == T ? " (text)" : "");
}

TEST(Like, LongStarPatternsStayLinear) {
    std::string text(5000, 'a');
    EXPECT_FALSE(vbrt::Like(text, "*a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(vbrt::Like(text + "b", "*a*a*a*a*a*a*a*a*a*a*b"));
}

TEST(Like, InvalidPatternRaisesError93) {
    for (const char* pattern : {"[abc", "a[", "[z-a]"}) {
        try {
            vbrt::Like("a", pattern);
            ADD_FAILURE() << pattern << " was accepted";
        } catch (const vbrt::Error& e) {
            EXPECT_EQ(e.number(), vbrt::kErrInvalidPattern) << pattern;
        }
    }
}

}  // namespace
