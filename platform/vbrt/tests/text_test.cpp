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

// LTrim$ and RTrim$ leave tabs, as Trim$ does.
TEST(Text, SpaceTrimsTakeSpacesOnly) {
    const struct {
        const char* text;
        const char* left;   // trimLeftSpaces
        const char* right;  // trimRightSpaces
    } cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {"  a b  ", "a b  ", "  a b"},
        {" \ta\t ", "\ta\t ", " \ta\t"},
        {"\t x \t", "\t x \t", "\t x \t"},
        {" x\r\n", "x\r\n", " x\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vbrt::trimLeftSpaces(c.text), c.left);
        EXPECT_EQ(vbrt::trimRightSpaces(c.text), c.right);
    }
}

TEST(Text, TrimsOfACharacterSetTakeOnlyThatSet) {
    const struct {
        const char* text;
        std::string_view set;
        const char* both;   // trim
        const char* left;   // trimLeft
        const char* right;  // trimRight
    } cases[] = {
        {"", vbrt::kWhiteSpace, "", "", ""},
        {" \t\r\n", vbrt::kWhiteSpace, "", "", ""},
        {"\r\n a b\t\r\n", vbrt::kWhiteSpace, "a b", "a b\t\r\n", "\r\n a b"},
        {"\r\n a \r\n", vbrt::kLineEnds, " a ", " a \r\n", "\r\n a "},
        {"\n\rpath|x\r", vbrt::kLineEnds, "path|x", "path|x\r", "\n\rpath|x"},
        {" \ta\t ", vbrt::kBlanks, "a", "a\t ", " \ta"},
        {"a", "", "a", "a", "a"},
        {"==a=b==", "=", "a=b", "a=b==", "==a=b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vbrt::trim(c.text, c.set), c.both);
        if (c.set == vbrt::kWhiteSpace) {
            EXPECT_EQ(vbrt::trimWhiteSpace(c.text), c.both);
        }
        EXPECT_EQ(vbrt::trimLeft(c.text, c.set), c.left);
        EXPECT_EQ(vbrt::trimRight(c.text, c.set), c.right);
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
