// Each fixture folder holds input.bas, settings.txt and expected.bas: the
// formatted input must match expected.bas byte for byte, and formatting
// expected.bas again must give it back unchanged.
#include <gtest/gtest.h>

#include "addin/formatter/tests/golden_support.h"

namespace ksformatter::testing {
namespace {

class GoldenFormat : public ::testing::TestWithParam<const char*> {
protected:
    std::string file(const char* name) const {
        return std::string(KS_TESTDATA_DIR) + "/golden/" + GetParam() + "/" + name;
    }
};

TEST_P(GoldenFormat, FormatsInputToExpected) {
    const std::string settings = readFixture(file("settings.txt"));
    EXPECT_EQ(formatWith(settings, readFixture(file("input.bas"))), readFixture(file("expected.bas")));
}

TEST_P(GoldenFormat, ExpectedIsStable) {
    const std::string settings = readFixture(file("settings.txt"));
    const std::string expected = readFixture(file("expected.bas"));
    EXPECT_EQ(formatWith(settings, expected), expected);
}

INSTANTIATE_TEST_SUITE_P(Families, GoldenFormat,
                         ::testing::Values("indent_blocks", "indent_offsets", "blank_lines", "continuation_joined",
                                           "continuation_kept", "split_colons", "standalone_comments",
                                           "standalone_comments_prior", "comment_wrapping", "right_side_comments",
                                           "right_side_comments_wrapped", "declaration_split", "type_characters",
                                           "as_alignment", "as_alignment_continued", "long_lines", "line_numbers"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace ksformatter::testing
