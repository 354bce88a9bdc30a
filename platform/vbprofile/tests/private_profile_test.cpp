/*
 * Tests the private profile calls against real files in a temporary Windows folder prepared by
 * ProfileEnvironment. It covers finding a bare name without regard to case, edits that change one
 * line and keep every other byte, keeping the file's own line ends, creating a missing file with
 * CR LF, files named with a folder, and refusing names or values that would add lines.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "vbfs/winpath.h"
#include "vbprofile/folders.h"
#include "vbprofile/private_profile.h"
#include "vbprofile/tests/profile_env.h"

namespace {

using profile::GetPrivateProfileString;
using profile::WritePrivateProfileString;

// The fixture mixes a padded key, a comment, blank lines and a last line with no line end, so the
// byte-for-byte checks cover each of them.
const std::string kAddinList =
    "[Add-Ins16]\r\n"
    "VBHalvornex5.Connect=1\r\n"
    "\r\n"
    "[Add-Ins32]\r\n"
    "AppWizard.Wizard=0\r\n"
    "VBHalvornex5.Connect = 1 \r\n"
    "; keep me\r\n"
    "\r\n"
    "[Other]\r\n"
    "x=y";

class PrivateProfile : public ::testing::Test {
protected:
    // The folder is created because most tests write the file directly; the missing-file test
    // removes it again.
    void SetUp() override { std::filesystem::create_directories(env.windowsFolder()); }
    // The name is upper case on disk, so lookups with "vbaddin.ini" must find it without regard to
    // case.
    std::string addinList() const { return env.windowsFolder() + "/VBADDIN.INI"; }
    ProfileEnvironment env;
};

TEST_F(PrivateProfile, BareNameLivesInTheWindowsFolderFoundWithoutCase) {
    ProfileEnvironment::writeFile(addinList(), kAddinList);
    EXPECT_EQ(profile::profileFilePath("vbaddin.ini"), addinList());
    EXPECT_EQ(GetPrivateProfileString("add-ins32", "vbhalvornex5.connect", "?", "vbaddin.ini"), "1");
    EXPECT_EQ(GetPrivateProfileString("Add-Ins32", "Missing", "dflt", "vbaddin.ini"), "dflt");
    // A file that does not exist also gives the default.
    EXPECT_EQ(GetPrivateProfileString("Add-Ins32", "x", "dflt", "none.ini"), "dflt");

    ::setenv("HALVORNEX_WINDOWS_DIR", "/elsewhere", 1);
    // The environment variable overrides the Windows folder; it is cleared again so later tests
    // see the default.
    EXPECT_EQ(profile::windowsFolder(), "/elsewhere");
    ::unsetenv("HALVORNEX_WINDOWS_DIR");
}

// Three cases. Changing an existing key rewrites only its line, without blanks and with the stored
// spelling. A new key goes after the section's last key and before the comment. A new section goes
// at the end after a blank line, and the unterminated "x=y" line gets a CR LF first.
TEST_F(PrivateProfile, WritesEditOneLineAndKeepEveryOtherByteForByte) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    } cases[] = {
        {"Add-Ins32", "vbhalvornex5.connect", "0",
         "[Add-Ins16]\r\nVBHalvornex5.Connect=1\r\n\r\n[Add-Ins32]\r\nAppWizard.Wizard=0\r\n"
         "VBHalvornex5.Connect=0\r\n; keep me\r\n\r\n[Other]\r\nx=y"},
        {"Add-Ins32", "UseTrace.Connect", "0",
         "[Add-Ins16]\r\nVBHalvornex5.Connect=1\r\n\r\n[Add-Ins32]\r\nAppWizard.Wizard=0\r\n"
         "VBHalvornex5.Connect = 1 \r\nUseTrace.Connect=0\r\n; keep me\r\n\r\n[Other]\r\nx=y"},
        {"New Section", "k", "v",
         "[Add-Ins16]\r\nVBHalvornex5.Connect=1\r\n\r\n[Add-Ins32]\r\nAppWizard.Wizard=0\r\n"
         "VBHalvornex5.Connect = 1 \r\n; keep me\r\n\r\n[Other]\r\nx=y\r\n\r\n[New Section]\r\nk=v\r\n"},
    };
    for (const auto& c : cases) {
        // The fixture is rewritten before each case, so every expected text starts from
        // kAddinList.
        ProfileEnvironment::writeFile(addinList(), kAddinList);
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, "vbaddin.ini"));
        EXPECT_EQ(vbfs::readFile(addinList()), c.expected) << c.key;
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "?", "vbaddin.ini"), c.value);
    }
}

TEST_F(PrivateProfile, LineEndsOfTheFileAreKept) {
    ProfileEnvironment::writeFile(addinList(), "[Add-Ins32]\nA=1\n");
    ASSERT_TRUE(WritePrivateProfileString("Add-Ins32", "B", "0", "vbaddin.ini"));
    // A file with LF line ends gets its new line with LF as well.
    EXPECT_EQ(vbfs::readFile(addinList()), "[Add-Ins32]\nA=1\nB=0\n");
}

TEST_F(PrivateProfile, MissingFileIsCreatedWithWindowsLineEnds) {
    // Removing the folder as well shows that the write creates both the folder and the file.
    std::filesystem::remove_all(env.windowsFolder());
    ASSERT_TRUE(WritePrivateProfileString("Add-Ins32", "VBHalvornex5.Connect", "1", "vbaddin.ini"));
    // The new file takes the name exactly as it was given.
    EXPECT_EQ(vbfs::readFile(env.windowsFolder() + "/vbaddin.ini"), "[Add-Ins32]\r\nVBHalvornex5.Connect=1\r\n");
}

TEST_F(PrivateProfile, FileWithAFolderIsUsedWhereItIs) {
    std::string path = env.root() + "/own.ini";
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", path));
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", path), "v");
    // A name with a folder never lands in the Windows folder.
    EXPECT_FALSE(vbfs::fileExists(env.windowsFolder() + "/own.ini"));
    // A missing folder on an explicit path is not created, so the write fails.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", env.root() + "/no/such/folder/x.ini"));
    EXPECT_FALSE(WritePrivateProfileString("", "k", "v", path));
}

TEST_F(PrivateProfile, NamesAndValuesThatWouldAddLinesAreRefused) {
    ProfileEnvironment::writeFile(addinList(), kAddinList);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Add-Ins32", "Evil.Connect=1\r\n[Other]\r\nx", "1"},
        {"Add-Ins32", "Evil.Connect", "1\r\nInjected.Connect=1"},
        {"Add-Ins32", "Evil.Connect", "1\nInjected=1"},
        {"Add-Ins32]\r\n[Other", "k", "1"},
        {"Add-Ins32", "a=b", "1"},
        {"Add-Ins32", "[Section]", "1"},
        {"Add-Ins32", ";comment", "1"},
    };
    // Each case would add a line, close the header early, split the key, or read as a section or a
    // comment. Every one must be refused.
    for (const auto& c : cases)
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "vbaddin.ini")) << c.key;
    // After all the refusals, the file must still equal the fixture byte for byte.
    EXPECT_EQ(vbfs::readFile(addinList()), kAddinList);
}

}  // namespace
