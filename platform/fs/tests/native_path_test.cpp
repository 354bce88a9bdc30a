#include <gtest/gtest.h>

#include <filesystem>

#include "fs/atomic_file.h"
#include "fs/native_path.h"
#include "fs/tests/temp_dir.h"
#include "fs/winpath.h"

namespace {

TEST(NativePath, SuiteTextBecomesUtf8AndComesBack) {
    struct Case {
        std::string suite;
        std::string native;
    } cases[] = {
        {"plain.cdt", "plain.cdt"},
        {"Caf\xE9.cdt", "Caf\xC3\xA9.cdt"},
        {"Cr\xE8me", "Cr\xC3\xA8me"},
        {"\x80uro \x9Cuvre \xFF",
         "\xE2\x82\xAC"
         "uro \xC5\x93uvre \xC3\xBF"},
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"\xA0\xBF\xC0\xD7\xDF", "\xC2\xA0\xC2\xBF\xC3\x80\xC3\x97\xC3\x9F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vbfs::nativePath(c.suite).native(), c.native) << c.suite;
        EXPECT_EQ(vbfs::suiteText(vbfs::NativePath::fromNative(c.native)), c.suite) << c.suite;
    }
    // Every byte survives the way there and back.
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(vbfs::suiteText(vbfs::nativePath(all)), all);
}

TEST(NativePath, NamesOutsideTheCodePageAndBrokenUtf8) {
    struct Case {
        std::string native;
        std::string suite;
    } cases[] = {
        {"\xE6\x97\xA5.txt", "?.txt"},   // no Windows-1252 byte
        {"Caf\xE9.cdt", "Caf\xE9.cdt"},  // raw byte, no UTF-8
        {"\xC3", "\xC3"},                // cut short
        {"\xC0\xAF", "\xC0\xAF"},        // overlong
        {"\xF0\x9F\x98\x80!", "?!"},     // four bytes
    };
    for (const auto& c : cases) EXPECT_EQ(vbfs::suiteTextFromNative(c.native), c.suite) << c.native;
}

// What the suite writes under a Windows-1252 name is the UTF-8 name `ls`
// shows, and the folder's entries come back as the suite's names.
TEST(NativePath, FilesAreNamedInUtf8) {
    TempDir dir;
    const std::string folder = vbfs::suiteTextFromNative(dir.path());
    ASSERT_TRUE(vbfs::writeFileAtomically(folder + "/Caf\xE9.cdt", "bytes \xE9"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Caf\xC3\xA9.cdt"));
    EXPECT_EQ(dir.read("Caf\xC3\xA9.cdt"), "bytes \xE9");
    EXPECT_EQ(vbfs::readFile(folder + "/Caf\xE9.cdt"), "bytes \xE9");
    EXPECT_TRUE(vbfs::fileExists(folder + "/Caf\xE9.cdt"));
    EXPECT_EQ(vbfs::resolveCaseInsensitive("CAF\xC9.CDT", folder), folder + "/Caf\xE9.cdt");
    dir.write("\xC3\x89t\xC3\xA9/Cr\xC3\xA8me.kst", "x");
    EXPECT_TRUE(vbfs::dirExists(folder + "/\xC9t\xE9"));
    EXPECT_EQ(vbfs::resolveCaseInsensitive("\xE9T\xC9\\CR\xC8ME.KST", folder), folder + "/\xC9t\xE9/Cr\xE8me.kst");
}

}  // namespace
