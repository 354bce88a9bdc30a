#include <gtest/gtest.h>

#include <filesystem>

#include "fs/winpath.h"
#include "profile/folders.h"
#include "profile/settings_store.h"
#include "profile/tests/profile_env.h"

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
    EXPECT_EQ(profile::settingsFolder(), env.settingsFolder());
    ASSERT_TRUE(SaveSetting(kApp, "Settings", "Macro Mode", "1"));
    EXPECT_TRUE(vbfs::fileExists(env.settingsFolder() + "/VB Halvornex For VB5.ini"));

    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    if (!home.empty()) {
        EXPECT_EQ(profile::settingsFolder(), home + "/.config/halvornex");
    }
}

TEST_F(SettingsStore, SavedValuesReadBackAndMissingOnesGiveTheDefault) {
    EXPECT_EQ(GetSetting(kApp, "Settings", "Macro Path", "C:\\macros"), "C:\\macros");
    EXPECT_TRUE(GetAllSettings(kApp, "Settings").empty());
    ASSERT_TRUE(SaveSetting(kApp, "Settings", "Macro Path", "C:\\Tools\\macros"));
    ASSERT_TRUE(SaveSetting(kApp, "Settings", "VB Events", "False"));
    EXPECT_EQ(GetSetting(kApp, "Settings", "Macro Path", "x"), "C:\\Tools\\macros");
    EXPECT_EQ(GetSetting(kApp, "Settings", "Missing", "x"), "x");
    EXPECT_EQ(GetSetting(kApp, "Other", "Macro Path"), "");
    EXPECT_EQ(GetSetting("Other App", "Settings", "Macro Path", "d"), "d");
}

TEST_F(SettingsStore, NamesAreComparedWithoutCaseAndKeepTheirFirstSpelling) {
    ASSERT_TRUE(SaveSetting("VB Halvornex For VB5", "TarrowMain", "Left", "100"));
    ASSERT_TRUE(SaveSetting("VB Halvornex for VB5", "tarrowmain", "LEFT", "200"));
    EXPECT_EQ(GetSetting("vb halvornex FOR vb5", "TARROWMAIN", "left"), "200");
    auto pairs = GetAllSettings("VB Halvornex for VB5", "TarrowMain");
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, "Left");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.settingsFolder()), {}), 1);
}

TEST_F(SettingsStore, KeysAndSectionsStayInTheOrderWritten) {
    for (const char* key : {"Width", "Left", "Top", "Height"}) ASSERT_TRUE(SaveSetting(kApp, "Win", key, key));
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
    EXPECT_TRUE(DeleteSetting(kApp, "filelist", std::string_view("FILE1")));
    EXPECT_EQ(GetSetting(kApp, "FileList", "File1", "gone"), "gone");
    EXPECT_FALSE(DeleteSetting(kApp, "FileList", std::string_view("File1")));
    EXPECT_TRUE(DeleteSetting(kApp, "FileList"));
    EXPECT_TRUE(GetAllSettings(kApp, "FileList").empty());
    EXPECT_FALSE(DeleteSetting(kApp, "FileList"));
    EXPECT_FALSE(DeleteSetting("No Such App", "FileList"));
    EXPECT_EQ(GetSetting(kApp, "Settings", "Macro Mode"), "0");
}

TEST_F(SettingsStore, EmptyNamesAreRefused) {
    EXPECT_FALSE(SaveSetting("", "S", "k", "v"));
    EXPECT_FALSE(SaveSetting(kApp, "", "k", "v"));
    EXPECT_FALSE(SaveSetting(kApp, "S", "", "v"));
    EXPECT_EQ(GetSetting("", "S", "k", "d"), "d");
}

TEST_F(SettingsStore, HandEditedFileKeepsItsOtherLines) {
    std::filesystem::create_directories(env.settingsFolder());
    const std::string file = env.settingsFolder() + "/vb halvornex for vb5.INI";
    const std::string text = "\xEF\xBB\xBF# edited by hand\n[Settings]\nMacro Mode = 0\n" +
                             std::string("\0\x01junk\n", 7) + "[Settings\nVB Events=True";
    ProfileEnvironment::writeFile(file, text);
    EXPECT_EQ(GetSetting(kApp, "Settings", "Macro Mode"), "0");
    ASSERT_TRUE(SaveSetting(kApp, "Settings", "Run out of process", "True"));
    auto stored = vbfs::readFile(file);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->substr(0, text.size() - 14), text.substr(0, text.size() - 14));
    EXPECT_EQ(GetSetting(kApp, "Settings", "Run out of process"), "True");
}

TEST_F(SettingsStore, UnwritableStoreReportsFailure) {
    std::filesystem::create_directories(env.root());
    ProfileEnvironment::writeFile(env.settingsFolder(), "a file where the folder should be");
    EXPECT_FALSE(SaveSetting(kApp, "Settings", "Macro Mode", "0"));
    EXPECT_EQ(GetSetting(kApp, "Settings", "Macro Mode", "1"), "1");
}

TEST_F(SettingsStore, ApplicationNameCannotLeaveTheFolder) {
    ASSERT_TRUE(SaveSetting("../escape/app", "S", "k", "v"));
    EXPECT_EQ(vbfs::directoryOf(profile::settingsFileOf("../escape/app")), env.settingsFolder());
    EXPECT_EQ(GetSetting("../escape/app", "S", "k"), "v");
}

}  // namespace
