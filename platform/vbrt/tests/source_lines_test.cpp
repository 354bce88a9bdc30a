#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vbrt/source_lines.h"

namespace {

TEST(SourceLines, ContinuationIsALoneUnderscoreAtTheEnd) {
    const struct {
        const char* line;
        bool continues;
        std::size_t mark;
    } cases[] = {
        // clang-format off
        {"x = 1 _", true, 5},
        {"x = 1 _  ", true, 5},
        {"x = 1\t_", true, 5},
        {"_", true, 0},
        {"  _", true, 1},
        {"x = a_", false, 6},
        {"x = 1", false, 5},
        {"", false, 0},
        {"' note _", true, 6},
        {"x = \"_\"", false, 7},
        // clang-format on
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vbrt::continuesOnNextLine(c.line), c.continues) << c.line;
        EXPECT_EQ(vbrt::continuationMarkAt(c.line), c.mark) << c.line;
    }
}

TEST(SourceLines, LineNumberIsDigitsInTheFirstColumnOnly) {
    const struct {
        const char* line;
        const char* digits;  // nullptr: no line number
        int32_t value;
    } cases[] = {
        // clang-format off
        {"10 x = 1", "10", 10},
        {"10", "10", 10},
        {"10\tx", "10", 10},
        {"10: x = 1", "10", 10},
        {"40'note", "40", 40},
        {"007 x", "007", 7},
        {"0 x", "0", 0},
        {"  10 x = 1", nullptr, 0},
        {"2.7w", nullptr, 0},
        {"&11", nullptr, 0},
        {"&H10 x", nullptr, 0},
        {"1e3 x", nullptr, 0},
        {"10x = 1", nullptr, 0},
        {"x = 10", nullptr, 0},
        {"", nullptr, 0},
        // clang-format on
    };
    for (const auto& c : cases) {
        auto n = vbrt::lineNumberOf(c.line, false);
        if (!c.digits) {
            EXPECT_FALSE(n) << c.line;
            continue;
        }
        ASSERT_TRUE(n) << c.line;
        EXPECT_EQ(n->digits, c.digits);
        EXPECT_EQ(n->value, c.value);
    }
    auto huge = vbrt::lineNumberOf("99999999999 x", false);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->digits, "99999999999");
    EXPECT_FALSE(huge->value);
    EXPECT_EQ(vbrt::lineNumberOf("2147483647", false)->value, 2147483647);
}

TEST(SourceLines, ALineGoingOnFromTheOneBeforeHasNoLineNumber) {
    const std::vector<std::string> lines = {"x = Foo(1, _",      "2 * 3)",  "20 y = 1", "' note _",
                                            "30 still the note", "40 z = 2"};
    vbrt::LineNumberReader reader;
    std::vector<std::string> numbers;
    for (const std::string& line : lines) {
        auto n = reader.next(line);
        numbers.push_back(n ? std::string(n->digits) : "-");
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"-", "-", "20", "-", "-", "40"}));
}

}  // namespace
