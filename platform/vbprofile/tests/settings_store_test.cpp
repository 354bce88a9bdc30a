/*
 * Tests the settings store against a temporary config folder from ProfileEnvironment. It covers
 * where files go, reading back with defaults, names matched without regard to case that keep their
 * first spelling, order, deletion, refusal of empty names, keeping hand-edited lines, reporting a
 * write failure, and keeping application names inside the folder. A second suite runs only when
 * the tests can switch to another user. It checks that a user with no home folder keeps settings
 * in memory, unless XDG_CONFIG_HOME names a folder that user owns, and that shared folders are
 * neither read nor written.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "vbfs/winpath.h"
#include "vbprofile/folders.h"
#include "vbprofile/settings_store.h"
#include "vbprofile/private_profile.h"
#include "vbprofile/tests/profile_env.h"
#include "testsupport/other_user.h"
#include "testsupport/temp_dir.h"

namespace {

using profile::DeleteSetting;
using profile::GetAllSettings;
using profile::GetSetting;
using profile::SaveSetting;

const char* const kApp = "VB Halvornex For VB5";

class SettingsStore : public ::testing::Test {
protected:
    ProfileEnvironment env;
};

TEST_F(SettingsStore, LivesUnderTheConfigFolder) {
    // ProfileEnvironment points XDG_CONFIG_HOME at the temporary folder, and settingsFolder() is a
    // subfolder of it.
    EXPECT_EQ(profile::settingsFolder(), env.settingsFolder());
    ASSERT_TRUE(SaveSetting(kApp, "Settings", "Macro Mode", "1"));
    // The file name is the application name as given, plus ".ini".
    EXPECT_TRUE(vbfs::fileExists(env.settingsFolder() + "/VB Halvornex For VB5.ini"));

    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative XDG_CONFIG_HOME is ignored, so the folder falls back to .config under HOME. The
    // check is skipped when HOME is unset.
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    if (!home.empty()) {
        EXPECT_EQ(profile::settingsFolder(), home + "/.config/halvornex");
    }
}

TEST_F(SettingsStore, SavedValuesReadBackAndMissingOnesGiveTheDefault) {
    // Before any save, reads give the default and an empty list.
    EXPECT_EQ(GetSetting(kApp, "Settings", "Macro Path", "C:\\macros"), "C:\\macros");
    EXPECT_TRUE(GetAllSettings(kApp, "Settings").empty());
    ASSERT_TRUE(SaveSetting(kApp, "Settings", "Macro Path", "C:\\Tools\\macros"));
    ASSERT_TRUE(SaveSetting(kApp, "Settings", "VB Events", "False"));
    EXPECT_EQ(GetSetting(kApp, "Settings", "Macro Path", "x"), "C:\\Tools\\macros");
    EXPECT_EQ(GetSetting(kApp, "Settings", "Missing", "x"), "x");
    // The default argument is "", so a missing section reads as an empty string.
    EXPECT_EQ(GetSetting(kApp, "Other", "Macro Path"), "");
    EXPECT_EQ(GetSetting("Other App", "Settings", "Macro Path", "d"), "d");
}

TEST_F(SettingsStore, NamesAreComparedWithoutCaseAndKeepTheirFirstSpelling) {
    ASSERT_TRUE(SaveSetting("VB Halvornex For VB5", "TarrowMain", "Left", "100"));
    // This call differs only in letter case, so it updates the same key in the same file.
    ASSERT_TRUE(SaveSetting("VB Halvornex for VB5", "tarrowmain", "LEFT", "200"));
    EXPECT_EQ(GetSetting("vb halvornex FOR vb5", "TARROWMAIN", "left"), "200");
    auto pairs = GetAllSettings("VB Halvornex for VB5", "TarrowMain");
    ASSERT_EQ(pairs.size(), 1u);
    // The key keeps "Left", the spelling of its first save.
    EXPECT_EQ(pairs[0].first, "Left");
    // Exactly one file exists, so the second spelling of the application reached the first file
    // instead of creating another.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.settingsFolder()), {}), 1);
}

TEST_F(SettingsStore, KeysAndSectionsStayInTheOrderWritten) {
    for (const char* key : {"Width", "Left", "Top", "Height"}) ASSERT_TRUE(SaveSetting(kApp, "Win", key, key));
    // Changing a value keeps its position.
    ASSERT_TRUE(SaveSetting(kApp, "Win", "Left", "changed"));
    auto pairs = GetAllSettings(kApp, "win");
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(pairs[0].first, "Width");
    EXPECT_EQ(pairs[1], std::make_pair(std::string("Left"), std::string("changed")));
    EXPECT_EQ(pairs[2].first, "Top");
    EXPECT_EQ(pairs[3].first, "Height");
}

TEST_F(SettingsStore, DeleteKeyOrSection) {
    ASSERT_TRUE(SaveSetting(kApp, "FileList", "File1", "a.kst"));
    ASSERT_TRUE(SaveSetting(kApp, "FileList", "File2", "b.kst"));
    ASSERT_TRUE(SaveSetting(kApp, "Settings", "Macro Mode", "0"));
    // Deletion matches section and key without regard to case.
    EXPECT_TRUE(DeleteSetting(kApp, "filelist", std::string_view("FILE1")));
    EXPECT_EQ(GetSetting(kApp, "FileList", "File1", "gone"), "gone");
    // A second delete finds nothing and returns false, the case in which Basic raises error 5.
    EXPECT_FALSE(DeleteSetting(kApp, "FileList", std::string_view("File1")));
    EXPECT_TRUE(DeleteSetting(kApp, "FileList"));
    EXPECT_TRUE(GetAllSettings(kApp, "FileList").empty());
    EXPECT_FALSE(DeleteSetting(kApp, "FileList"));
    // Deleting a section that is gone, or from an application with no file, is false as well.
    EXPECT_FALSE(DeleteSetting("No Such App", "FileList"));
    // The other section survives both deletes.
    EXPECT_EQ(GetSetting(kApp, "Settings", "Macro Mode"), "0");
}

TEST_F(SettingsStore, EmptyNamesAreRefused) {
    EXPECT_FALSE(SaveSetting("", "S", "k", "v"));
    EXPECT_FALSE(SaveSetting(kApp, "", "k", "v"));
    EXPECT_FALSE(SaveSetting(kApp, "S", "", "v"));
    // An empty application name reads as the default rather than failing.
    EXPECT_EQ(GetSetting("", "S", "k", "d"), "d");
}

TEST_F(SettingsStore, HandEditedFileKeepsItsOtherLines) {
    std::filesystem::create_directories(env.settingsFolder());
    // The file name differs in case from kApp, so it must be found without regard to case. The
    // later read of this same path shows the save rewrote it in place.
    const std::string file = env.settingsFolder() + "/vb halvornex for vb5.INI";
    // The text holds leading bytes before a '#' line, blanks around '=', a line with a NUL, an
    // unclosed header and no final line end.
    const std::string text = "\xEF\xBB\xBF# edited by hand\n[Settings]\nMacro Mode = 0\n" +
                             std::string("\0\x01junk\n", 7) + "[Settings\nVB Events=True";
    ProfileEnvironment::writeFile(file, text);
    // Blanks around the value are stripped when it is read.
    EXPECT_EQ(GetSetting(kApp, "Settings", "Macro Mode"), "0");
    ASSERT_TRUE(SaveSetting(kApp, "Settings", "Run out of process", "True"));
    auto stored = vbfs::readFile(file);
    ASSERT_TRUE(stored);
    // The new key goes after "VB Events=True", the section's last line, so only those 14 bytes at
    // the end are left unchecked; every byte before them must be unchanged.
    EXPECT_EQ(stored->substr(0, text.size() - 14), text.substr(0, text.size() - 14));
    EXPECT_EQ(GetSetting(kApp, "Settings", "Run out of process"), "True");
}

TEST_F(SettingsStore, UnwritableStoreReportsFailure) {
    std::filesystem::create_directories(env.root());
    // A file sits where the settings folder should be, so every write fails.
    ProfileEnvironment::writeFile(env.settingsFolder(), "a file where the folder should be");
    EXPECT_FALSE(SaveSetting(kApp, "Settings", "Macro Mode", "0"));
    // The failed save left nothing behind, so the default comes back.
    EXPECT_EQ(GetSetting(kApp, "Settings", "Macro Mode", "1"), "1");
}

TEST_F(SettingsStore, ApplicationNameCannotLeaveTheFolder) {
    // Slashes in the name are replaced, so the file is created directly in the settings folder.
    ASSERT_TRUE(SaveSetting("../escape/app", "S", "k", "v"));
    // The folder of the stored path must be the settings folder itself.
    EXPECT_EQ(vbfs::directoryOf(profile::settingsFileOf("../escape/app").value_or("")), env.settingsFolder());
    EXPECT_EQ(GetSetting("../escape/app", "S", "k"), "v");
}

}  // namespace

namespace {

// A user with no home folder (no HOME, no entry in the password file) reads
// and writes no settings in a shared folder: not in /tmp, where they went
// before, nor in an XDG_CONFIG_HOME that others may write. The settings
// live for the session, standard error says so once, and a folder of the
// user's own is used. Run as root, the user is one with no password entry.
TEST(SettingsWithoutAHome, StayInMemoryUnlessAFolderIsTheUsersOwn) {
    // Switching to another user needs root; otherwise the test is skipped.
    if (!testsupport::canBecomeAnotherUser()) GTEST_SKIP() << "only root can become a user with no password entry";
    const testsupport::UserId& user = testsupport::kBen;
    const testsupport::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string shared = dir / "shared", own = dir / "own";
    // shared is made world-writable with the sticky bit (01777) and holds a planted settings file
    // that the test user must neither read nor change.
    std::filesystem::create_directories(shared + "/halvornex");
    ::chmod(shared.c_str(), 01777);
    std::ofstream(shared + "/halvornex/Planted App.ini") << "[Settings]\nMacro Path=/planted\n";
    // own belongs to the test user alone (0700), so it is the one folder the store may use.
    std::filesystem::create_directories(own);
    ::chown(own.c_str(), user.uid, user.gid);
    ::chmod(own.c_str(), 0700);
    // Where the settings of a user without a home went before: /tmp/.config.
    const std::string tmpSettings = "/tmp/.config/halvornex";
    std::error_code ec;
    // madeTmp records whether this test created the folders, so cleanup removes only what it made.
    const bool madeTmp = std::filesystem::create_directories(tmpSettings, ec);
    const std::string planted = tmpSettings + "/Planted App.ini";
    // plantedTmp is true only when no file was there before. Only then is a file planted, and only
    // then is it removed later, so an existing file is left alone.
    const bool plantedTmp = !std::filesystem::exists(planted, ec);
    if (plantedTmp) std::ofstream(planted) << "[Settings]\nMacro Path=/planted\n";

    // The stderr file is created and given to the test user before the switch, so the user can
    // open it for writing.
    std::ofstream(dir / "stderr.txt").flush();
    ::chown((dir / "stderr.txt").c_str(), user.uid, user.gid);
    const std::string said = testsupport::runAs(user, [&] {
        // Standard error is redirected into that file, so the notice can be compared afterwards.
        const int err = ::open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        ::unsetenv("HOME");
        ::unsetenv("HALVORNEX_WINDOWS_DIR");
        std::string out;
        // Two rounds, first with XDG_CONFIG_HOME unset and then pointing at the shared folder.
        // Both must behave as if there were no folder.
        for (const std::string& config : {std::string(), shared}) {
            if (config.empty())
                ::unsetenv("XDG_CONFIG_HOME");
            else
                ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            // Each round records a get, a save, a get, a private-profile write and a
            // private-profile read, separated by blanks.
            out += profile::GetSetting("Planted App", "Settings", "Macro Path", "default") + " ";
            out += std::to_string(profile::SaveSetting("Planted App", "Settings", "Macro Path", "mine")) + " ";
            out += profile::GetSetting("Planted App", "Settings", "Macro Path", "default") + " ";
            out += std::to_string(profile::WritePrivateProfileString("Add-Ins32", "A.B", "1", "vbaddin.ini")) + " ";
            out += profile::GetPrivateProfileString("Add-Ins32", "A.B", "0", "vbaddin.ini") + " | ";
        }
        ::setenv("XDG_CONFIG_HOME", own.c_str(), 1);
        out += std::to_string(profile::SaveSetting("Own App", "S", "k", "v")) + " ";
        out += profile::settingsFolder().value_or("<memory>");
        return out;
    });
    // Round one gives "default", 1, "mine", 1, 1. Round two's first read already gives "mine" from
    // memory, not "/planted", so the shared file was never read. With own set, the save succeeds
    // and the folder lies under own.
    EXPECT_EQ(said, "default 1 mine 1 1 | mine 1 mine 1 1 | 1 " + own + "/halvornex");
    // The notice appears only once, although both rounds kept settings in memory.
    EXPECT_EQ(testsupport::readFile(dir / "stderr.txt"),
              "This user has no home folder: settings are kept for this session only.\n");
    // The planted files are unchanged, and no Windows folder appeared in shared or in /tmp.
    EXPECT_EQ(testsupport::readFile(shared + "/halvornex/Planted App.ini"), "[Settings]\nMacro Path=/planted\n");
    EXPECT_FALSE(std::filesystem::exists(shared + "/halvornex/windows", ec));
    EXPECT_EQ(testsupport::readFile(planted), "[Settings]\nMacro Path=/planted\n");
    EXPECT_FALSE(std::filesystem::exists(tmpSettings + "/windows/vbaddin.ini", ec));
    // The owned folder gets a real file, with "\n" line ends.
    EXPECT_EQ(testsupport::readFile(own + "/halvornex/Own App.ini"), "[S]\nk=v\n");
    // Cleanup removes only what this test created.
    if (plantedTmp) std::filesystem::remove(planted, ec);
    if (madeTmp) {
        std::filesystem::remove(tmpSettings, ec);
        std::filesystem::remove("/tmp/.config", ec);
    }
}

}  // namespace
