#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vbrt/text.h"

namespace {

TEST(Text, TrimsTakeTheirCharactersFromBothEnds) {
    const struct {
        const char* text;
        const char* spaces;  // trimSpaces
        const char* blanks;  // trimBlanks
        const char* left;    // trimLeftBlanks
        const char* right;   // trimRightBlanks
    } cases[] = {
        {"", "", "", "", ""},
        {"   ", "", "", "", ""},
        {"\t \t", "\t \t", "", "", ""},
        {"  a b  ", "a b", "a b", "a b  ", "  a b"},
        {"\t a\tb \t", "\t a\tb \t", "a\tb", "a\tb \t", "\t a\tb"},
        {" \ta\t ", "\ta\t", "a", "a\t ", " \ta"},
        {"x", "x", "x", "x", "x"},
        {" \r\n", "\r\n", "\r\n", "\r\n", " \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vbrt::trimSpaces(c.text), c.spaces);
        EXPECT_EQ(vbrt::trimBlanks(c.text), c.blanks);
        EXPECT_EQ(vbrt::trimLeftBlanks(c.text), c.left);
        EXPECT_EQ(vbrt::trimRightBlanks(c.text), c.right);
    }
}

TEST(Text, LinesEndAtCrLfLfOrCr) {
    using Lines = std::vector<std::string_view>;
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n", {"a", ""}},
        {"a\nb\r\nc\rd", {"a", "b", "c", "d"}},
        {"\r\n\r\n", {"", "", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"x \t\r\n y", {"x \t", " y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vbrt::splitLines(c.text), c.lines);
    }
}

}  // namespace
