/*
 * Tests the path helpers and the bit helpers. The path cases cover trimming, separator style, ":"
 * and empty input. FileExists runs against a temporary folder tree with wildcards, letter case,
 * literal brackets and folders that must not count as files. WindowsDirectory is checked with and
 * without the HALVORNEX_WINDOWS_DIR override, and the mTwiddle cases include the sign bits of
 * 16-bit and 32-bit words.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/vbhsettings/Utility.h"
#include "common/vbhsettings/mTwiddle.h"
#include "vbprofile/tests/profile_env.h"
#include "testsupport/temp_dir.h"

namespace {

// Each row gives a path with its AddTrailingBackslash and DirectoryPart results. DirectoryPart
// does not trim, so "  C:\dir  " keeps its leading blanks. "C:file.txt" splits at ":", and
// "../mixed\dir" holds a "\" and so gets "\" appended.
TEST(Utility, PathTexts) {
    struct Case {
        const char* path;
        const char* added;
        const char* directory;
    } cases[] = {
        {"C:\\dir", "C:\\dir\\", "C:\\"},
        {"  C:\\dir  ", "C:\\dir\\", "  C:\\"},
        {"C:\\dir\\\\", "C:\\dir\\\\", "C:\\dir\\\\"},
        {"C:file.txt", "C:file.txt\\", "C:"},
        {"file.txt", "file.txt\\", ""},
        {"", "\\", ""},
        {"   ", "\\", ""},
        {"\\", "\\", "\\"},
        {"/opt/suite", "/opt/suite/", "/opt/"},
        {"/opt/suite/", "/opt/suite/", "/opt/suite/"},
        {"../mixed\\dir", "../mixed\\dir\\", "../mixed\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utility::AddTrailingBackslash(c.path), c.added) << '"' << c.path << '"';
        EXPECT_EQ(Utility::DirectoryPart(c.path), c.directory) << '"' << c.path << '"';
    }
}

// Sub.Dir is a folder whose name looks like a file name, so the wildcard cases can show that only
// regular files match.
TEST(Utility, FileExistsMatchesRegularFilesWithWildcardsAndWithoutCase) {
    testsupport::TempDir tmp;
    const std::string dir = tmp.path();
    std::filesystem::create_directories(dir + "/Macros/Sub.Dir");
    for (const char* name : {"Macros/Autoexec.ksm", "Macros/README", "Macros/odd[1]#.txt"})
        ProfileEnvironment::writeFile(dir + "/" + name, "x");
    // "odd[1]#.txt" matching itself while "odd1#.txt" fails shows that brackets are taken
    // literally, with only "*" and "?" acting as wildcards. The path ending in "/Macros/" fails
    // because it leaves no name pattern.
    struct Case {
        std::string path;
        bool expected;
    } cases[] = {
        {dir + "/Macros/Autoexec.ksm", true},
        {dir + "\\MACROS\\AUTOEXEC.KSM", true},
        {dir + "/Macros/*.ksm", true},
        {dir + "/Macros/Auto????.ksm", true},
        {dir + "/Macros/*.bas", false},
        {dir + "/Macros/README.*", true},
        {dir + "/Macros/odd[1]#.txt", true},
        {dir + "/Macros/odd1#.txt", false},
        {dir + "/Macros/Sub.Dir", false},
        {dir + "/Macros/*.Dir", false},
        {dir + "/Macros/", false},
        {dir + "/Nowhere/Autoexec.ksm", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Utility::FileExists(c.path), c.expected) << c.path;
}

// Without the variable the folder comes from the test environment and gets "/"; with "C:\WINDOWS"
// set, the text holds only "\" and so gets "\".
TEST(Utility, WindowsDirectoryIsTheProfileFolderWithASeparator) {
    ProfileEnvironment env;
    EXPECT_EQ(Utility::WindowsDirectory(), env.windowsFolder() + "/");
    ::setenv("HALVORNEX_WINDOWS_DIR", "C:\\WINDOWS", 1);
    EXPECT_EQ(Utility::WindowsDirectory(), "C:\\WINDOWS\\");
    ::unsetenv("HALVORNEX_WINDOWS_DIR");
}

// Each row gives flags, mask and on, with the result SetFlag must both return and leave in flags;
// SetLongFlag is checked against the same expression on the widened values.
TEST(mTwiddle, SetClearAndTestBits) {
    struct Case {
        int16_t flags;
        int16_t mask;
        bool on;
        int16_t result;
    } cases[] = {
        {5, 4, false, 1},
        {1, 4, true, 5},
        {5, 4, true, 5},
        {0, 2, false, 0},
        {0, int16_t(0x8000), true, int16_t(0x8000)},
        {-1, int16_t(0x8000), false, 0x7FFF},
        {6, 3, false, 4},
    };
    for (const auto& c : cases) {
        int16_t flags = c.flags;
        EXPECT_EQ(mTwiddle::SetFlag(flags, c.mask, c.on), c.result) << c.flags << "/" << c.mask;
        EXPECT_EQ(flags, c.result) << c.flags << "/" << c.mask;
        EXPECT_EQ(mTwiddle::SetLongFlag(c.flags, c.mask, c.on), c.on ? (c.flags | c.mask) : (c.flags & ~c.mask));
    }
    EXPECT_EQ(mTwiddle::SetLongFlag(0, 1 << 25, true), 1 << 25);
    EXPECT_EQ(mTwiddle::SetLongFlag(-1, int32_t(0x80000000), false), 0x7FFFFFFF);
    EXPECT_TRUE(mTwiddle::IsSet(5, 4));
    EXPECT_FALSE(mTwiddle::IsSet(5, 2));
    // Both int16_t arguments widen to the same negative int32_t, so their And is nonzero; IsSet(0,
    // 0) is false because an empty mask leaves no bit to test.
    EXPECT_TRUE(mTwiddle::IsSet(int16_t(-32768), int16_t(0x8000)));
    EXPECT_FALSE(mTwiddle::IsSet(0, 0));
}

}  // namespace
