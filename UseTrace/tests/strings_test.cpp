// The two text routines of the browser, as tables.
#include <gtest/gtest.h>

#include "UseTrace/AddInMain.h"
#include "UseTrace/frmAddIn.h"

namespace {

TEST(StripSubscript, DropsEveryParenthesisedPart) {
    const std::pair<std::string, std::string> cases[] = {
        {"x", "x"},
        {"arr(i, j)", "arr"},
        {"Items(i).Value", "Items.Value"},
        {"a(b(c))", "a"},
        {"(x)", ""},
        {"a)+(b", "ab"},
        {")x(y)z", "y"},
        {")x((y)z", "z"},
        {"", ""},
        {"rs.Fields(\"a(b)\").Value", "rs.Fields.Value"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(usetrace::frmAddIn::StripSubscript(in), want) << in;
}

TEST(StripSubscript, TakesTextsBeyondSixteenBitCounters) {
    // Depths and lengths past 32767 neither overflow nor lose the name.
    const std::string deep = "name" + std::string(40000, '(') + std::string(40000, ')') + ".Value";
    EXPECT_EQ(usetrace::frmAddIn::StripSubscript(deep), "name.Value");
    const std::string longName(40000, 'a');
    EXPECT_EQ(usetrace::frmAddIn::StripSubscript(longName + "(1)"), longName);
}

TEST(StripTypeSuffix, RemovesOneTypeCharacter) {
    const std::pair<std::string, std::string> cases[] = {
        {"Total#", "Total"},
        {"n%", "n"},
        {"l&", "l"},
        {"s!", "s"},
        {"c@", "c"},
        {"t$", "t"},
        {"x$$", "x$"},
        {"Plain", "Plain"},
        {"", ""},
        {"#", ""},
        {"Value(Get)", "Value(Get)"},
        {"a#b", "a#b"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(usetrace::AddInMain::StripTypeSuffix(in), want) << in;
}

}  // namespace
