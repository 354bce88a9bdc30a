/*
 * Tests the Windows-path helpers against a real temporary tree: resolution without regard to case,
 * drive letters and backslashes, the fallback that joins a missing path as written, and the checks
 * for files and folders. It also tests the pure string helpers for names and trailing separators.
 * Each expected result is built from the tree's real path.
 */
#include <gtest/gtest.h>

#include "vbfs/winpath.h"
#include "vbfs/tests/temp_dir.h"

namespace {

class WinPath : public ::testing::Test {
protected:
    // Mixed-case names and a name with a space, so that "FRMMAIN.FRM" must find frmMain.frm and
    // "two words.CLS" must find Two Words.cls.
    void SetUp() override {
        dir.write("Project/Forms/frmMain.frm", "form");
        dir.write("Project/Src/Module1.bas", "module");
        dir.write("Project/Src/Two Words.cls", "class");
        dir.write("VB/x.bas", "x");
    }
    TempDir dir;
};

TEST_F(WinPath, ResolvesWrittenPathsWithoutRegardToCase) {
    const std::string src = dir / "Project/Src";
    struct Case {
        const char* written;
        std::string base;
        std::optional<std::string> expected;
    } cases[] = {
        {"Module1.bas", src, src + "/Module1.bas"},
        {"MODULE1.BAS", src, src + "/Module1.bas"},
        {"..\\Forms\\FRMMAIN.FRM", src, src + "/../Forms/frmMain.frm"},
        {"..\\forms/frmmain.FRM", src, src + "/../Forms/frmMain.frm"},
        {"two words.CLS", src, src + "/Two Words.cls"},
        {"..\\FORMS\\", src, src + "/../Forms"},
        {".\\module1.bas", src, src + "/./Module1.bas"},
        {"..\\Forms\\Missing.frm", src, std::nullopt},
        {"..\\Nowhere\\frmMain.frm", src, std::nullopt},
        {"Module1.bas\\inner", src, std::nullopt},
        {"", src, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(vbfs::resolveCaseInsensitive(c.written, c.base), c.expected) << c.written;
}

TEST_F(WinPath, DriveLetterAndLeadingSeparatorResolveFromTheRoot) {
    // The test folder stands in for a drive's root: write its absolute path
    // the Windows way, with a drive letter and other letter case.
    std::string windowsStyle = "C:" + dir.path() + "\\vb\\X.BAS";
    // Every slash becomes a backslash, so only toPosixSeparators, dropping "C:", makes the path
    // absolute again, and the base folder plays no part.
    for (char& c : windowsStyle)
        if (c == '/') c = '\\';
    EXPECT_EQ(vbfs::resolveCaseInsensitive(windowsStyle, "/somewhere/else"), dir / "VB/x.bas");
    EXPECT_EQ(vbfs::resolveCaseInsensitive(dir.path() + "\\VB\\x.bas", "relative"), dir / "VB/x.bas");
    EXPECT_EQ(vbfs::resolveCaseInsensitive("c:\\no-such-root-folder\\x.bas", dir.path()), std::nullopt);
}

// A path that resolves comes back in its real case; one that does not is joined to the base as
// written. A drive-letter path drops its drive and stands from the root, whatever the base.
TEST_F(WinPath, ResolveOrJoinFallsBackToTheWrittenName) {
    EXPECT_EQ(vbfs::resolveOrJoin("..\\FORMS\\FRMMAIN.FRM", dir / "Project/Src"),
              dir / "Project/Src/../Forms/frmMain.frm");
    EXPECT_EQ(vbfs::resolveOrJoin("New\\File.bas", dir.path()), dir / "New/File.bas");
    EXPECT_EQ(vbfs::resolveOrJoin("D:\\New\\File.bas", dir.path()), "/New/File.bas");
}

// fileExists wants a regular file and dirExists a folder, so each refuses the other kind of entry.
TEST_F(WinPath, ReadFileAndExistenceChecks) {
    EXPECT_EQ(vbfs::readFile(dir / "VB/x.bas"), "x");
    EXPECT_EQ(vbfs::readFile(dir / "VB/none.bas"), std::nullopt);
    EXPECT_TRUE(vbfs::fileExists(dir / "VB/x.bas"));
    EXPECT_FALSE(vbfs::fileExists(dir / "VB"));
    EXPECT_TRUE(vbfs::dirExists(dir / "VB"));
    EXPECT_FALSE(vbfs::dirExists(dir / "VB/x.bas"));
}

// Either separator splits a path. A root stays "/" but a drive keeps no separator (C:\x.bas gives
// "C:"). A trailing separator leaves empty file and base names. A leading dot is no extension, and
// only the last extension goes.
TEST(WinPathNames, DirectoryFileAndBaseNames) {
    struct Case {
        const char* path;
        const char* directory;
        const char* fileName;
        const char* baseName;
    } cases[] = {
        {"C:\\VB\\Project1.vbp", "C:\\VB", "Project1.vbp", "Project1"},
        {"C:\\x.bas", "C:", "x.bas", "x"},
        {"../Forms\\frmMain.frm", "../Forms", "frmMain.frm", "frmMain"},
        {"/usr/lib/archive.tar.gz", "/usr/lib", "archive.tar.gz", "archive.tar"},
        {"/root.txt", "/", "root.txt", "root"},
        {"name", "", "name", "name"},
        {".hidden", "", ".hidden", ".hidden"},
        {"dir\\", "dir", "", ""},
        {"noext.", "", "noext.", "noext"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vbfs::directoryOf(c.path), c.directory) << c.path;
        EXPECT_EQ(vbfs::fileNameOf(c.path), c.fileName) << c.path;
        EXPECT_EQ(vbfs::baseNameOf(c.path), c.baseName) << c.path;
    }
    EXPECT_EQ(vbfs::toPosixSeparators("C:\\VB\\x.bas"), "/VB/x.bas");
    EXPECT_EQ(vbfs::toPosixSeparators("..\\a/b"), "../a/b");
}

// The one rule for a path's trailing separators: every one goes but a
// root's; adding one follows the separators the path already uses.
TEST(WinPathNames, TrailingSeparators) {
    // The cases cover both separators, runs of them, drive roots, a drive-relative name and the
    // empty path. "with" never adds to a path that already ends in a separator.
    struct Case {
        const char* path;
        const char* without;
        const char* with;
    } cases[] = {
        {"C:\\Caf\xC3\xA9", "C:\\Caf\xC3\xA9", "C:\\Caf\xC3\xA9\\"},
        {"E:\\Tools\\", "E:\\Tools", "E:\\Tools\\"},
        {"E:\\Tools\\\\\\", "E:\\Tools", "E:\\Tools\\\\\\"},
        {"/home/caf\xC3\xA9//", "/home/caf\xC3\xA9", "/home/caf\xC3\xA9//"},
        {"/opt/suite", "/opt/suite", "/opt/suite/"},
        {"../mixed\\dir/", "../mixed\\dir", "../mixed\\dir/"},
        {"../mixed\\dir", "../mixed\\dir", "../mixed\\dir\\"},
        {"E:\\", "E:\\", "E:\\"},
        {"E:\\\\", "E:\\", "E:\\\\"},
        {"E:/", "E:/", "E:/"},
        {"C:file.txt", "C:file.txt", "C:file.txt\\"},
        {"/", "/", "/"},
        {"///", "/", "///"},
        {"\\", "\\", "\\"},
        {"", "", "\\"},
        {"tools", "tools", "tools\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(vbfs::withoutTrailingSeparators(c.path), c.without);
        EXPECT_EQ(vbfs::withTrailingSeparator(c.path), c.with);
    }
    for (char c : std::string("/\\")) EXPECT_TRUE(vbfs::isPathSeparator(c)) << c;
    for (char c : std::string(":.a \xE9")) EXPECT_FALSE(vbfs::isPathSeparator(c)) << c;
}

}  // namespace
