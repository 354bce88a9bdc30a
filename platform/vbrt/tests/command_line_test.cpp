#include <gtest/gtest.h>

#include "vbrt/command_line.h"

namespace {

using Words = std::vector<std::string>;

TEST(CommandLine, ArgumentsSplitByTheWindowsRules) {
    const struct {
        const char* text;
        Words words;
    } cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  a   b  ", {"a", "b"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"a b\"y z", {"xa by", "z"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"open", {"open"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"C:\\dir\\file.txt", {"C:\\dir\\file.txt"}},
        {"a\\\\b", {"a\\\\b"}},
        {"a\\\"b", {"a\"b"}},          // a\"b: one backslash escapes the quote
        {"a\\\\\"b c\"", {"a\\b c"}},  // a\\"b c": two give one, the quote groups
        {"a\\\\\\\"b", {"a\\\"b"}},    // a\\\"b: three give one and a quote
        {"\"C:\\dir\\\\\" x", {"C:\\dir\\", "x"}},
        {"\"C:\\dir\\\" x", {"C:\\dir\" x"}},
        {"-f \"Caf\xE9 \x80.txt\"", {"-f", "Caf\xE9 \x80.txt"}},
        {"a;b|c&d $(e) `f` >g", {"a;b|c&d", "$(e)", "`f`", ">g"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vbrt::splitArguments(c.text), c.words);
    }
}

TEST(CommandLine, TheProgramsNameTakesNoEscapes) {
    const struct {
        const char* line;
        Words words;
    } cases[] = {
        {"notepad", {"notepad"}},
        {"/bin/echo a \"b c\"", {"/bin/echo", "a", "b c"}},
        {"\"C:\\Program Files\\x.exe\" -q", {"C:\\Program Files\\x.exe", "-q"}},
        {"\"C:\\dir\\\" \"a\\\"b\"", {"C:\\dir\\", "a\"b"}},
        {"C:\\a\\\"b c\" d", {"C:\\a\\b c", "d"}},
        {"  prog  ", {"prog"}},
        {"\"\" x", {"", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(vbrt::splitCommandLine(c.line), c.words);
    }
}

}  // namespace
