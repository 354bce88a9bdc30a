// Each fixture folder under data/golden holds input.bas, settings.txt and
// expected.bas: the formatted input must match expected.bas byte for byte,
// and formatting expected.bas again must give it back unchanged. The folders
// are read from disk, so a new one runs as it is added.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "addin/formatter/tests/golden_support.h"

namespace ksformatter::testing {
namespace {

const std::string kGoldenRoot = std::string(KS_TESTDATA_DIR) + "/golden";
// Stands for the fixture folders when there are none, so that their
// absence fails rather than passes with nothing run.
const std::string kNoFolders = "NoFixtureFolders";

// The fixture folders, in name order.
std::vector<std::string> fixtureFolders() {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(kGoldenRoot, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory()) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    if (names.empty()) names.push_back(kNoFolders);
    return names;
}

class GoldenFormat : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ASSERT_NE(GetParam(), kNoFolders) << "no fixture folders in " << kGoldenRoot; }
    std::string file(const char* name) const { return kGoldenRoot + "/" + GetParam() + "/" + name; }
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

// A test's name is its folder's, any character a name may not hold made "_".
INSTANTIATE_TEST_SUITE_P(Families, GoldenFormat, ::testing::ValuesIn(fixtureFolders()), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
}  // namespace ksformatter::testing
