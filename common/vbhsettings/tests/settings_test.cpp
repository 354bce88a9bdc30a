/*
 * Tests the Settings functions against a settings store in a ProfileEnvironment, with the program
 * folder fixed at "C:\Tools" by SetUp. They cover defaults built from various folders, the exact
 * text the setters write and LoadSettings reads back, stored text that does not convert, the
 * add-in list rewrite, and writes that fail. The last test caps the file size so that a rewrite of
 * the store fails partway.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "common/vbhsettings/App.h"
#include "common/vbhsettings/CFileList.h"
#include "common/vbhsettings/Settings.h"
#include "vbfs/winpath.h"
#include "vbprofile/private_profile.h"
#include "vbprofile/settings_store.h"
#include "vbprofile/tests/profile_env.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Fixing the program folder makes every default predictable; TearDown passes std::nullopt so
    // later tests get the executable's own folder again.
    void SetUp() override { App::setPath("C:\\Tools"); }
    void TearDown() override { App::setPath(std::nullopt); }

    void writeStore(const std::string& text) const {
        std::filesystem::create_directories(env.settingsFolder());
        ProfileEnvironment::writeFile(env.settingsFolder() + "/VB Halvornex For VB5.ini", text);
    }
    std::string storeText() const {
        return vbfs::readFile(env.settingsFolder() + "/VB Halvornex For VB5.ini").value_or("<none>");
    }

    ProfileEnvironment env;
};

// The folder changes inside one test, and LoadSettings rebuilds the defaults each time. "C:\"
// already ends in a separator, so no second one is added, and "/" gives "/toolsets".
TEST_F(SettingsTest, DefaultsComeFromTheProgramFolder) {
    struct Case {
        const char* folder;
        const char* toolsets;
        const char* macros;
        const char* defaultToolset;
    } cases[] = {
        {"C:\\Tools", "C:\\Tools\\toolsets", "C:\\Tools\\macros", "C:\\Tools\\toolsets\\default.kst"},
        {"C:\\", "C:\\toolsets", "C:\\macros", "C:\\toolsets\\default.kst"},
        {"/opt/halvornex", "/opt/halvornex/toolsets", "/opt/halvornex/macros", "/opt/halvornex/toolsets/default.kst"},
        {"/", "/toolsets", "/macros", "/toolsets/default.kst"},
    };
    for (const auto& c : cases) {
        App::setPath(c.folder);
        Settings::LoadSettings();
        EXPECT_EQ(Settings::ToolsetPath(), c.toolsets) << c.folder;
        EXPECT_EQ(Settings::MacroPath(), c.macros) << c.folder;
        EXPECT_EQ(Settings::DefaultToolset(), c.defaultToolset) << c.folder;
    }
    EXPECT_TRUE(Settings::VBEventsEnabled());
    EXPECT_EQ(Settings::MacroMode(), 1);
    EXPECT_FALSE(Settings::RunOutOfProcess());
    EXPECT_EQ(Settings::MacroEditorChoice(), 1);
    // No setter has run, so the store file must not exist; LoadSettings only reads.
    EXPECT_EQ(storeText(), "<none>") << "loading must not write";
}

TEST_F(SettingsTest, ProgramFolderIsTheExecutablesOwn) {
    App::setPath(std::nullopt);
    // With no fixed path, App::Path() must be the folder of the running test program,
    // vbhsettings_tests.
    EXPECT_TRUE(vbfs::fileExists(App::Path() + "/vbhsettings_tests"));
}

// The expected text shows each setter adding its key in call order under one [Settings] header,
// booleans as "True" or "False", and numbers in decimal.
TEST_F(SettingsTest, SettersStoreTextThatLoadSettingsReadsBack) {
    Settings::ToolsetPath("D:\\Sets");
    Settings::MacroPath("D:\\Macros");
    Settings::DefaultToolset("D:\\Sets\\mine.kst");
    Settings::PermanentToolSet("D:\\Sets\\always.kst");
    Settings::VBEventsEnabled(false);
    Settings::MacroMode(0);
    Settings::RunOutOfProcess(true);
    Settings::MacroEditorChoice(2);
    EXPECT_EQ(storeText(),
              "[Settings]\nToolset Path=D:\\Sets\nMacro Path=D:\\Macros\nDefault Toolset=D:\\Sets\\mine.kst\n"
              "Permanent Tool Set=D:\\Sets\\always.kst\nVB Events=False\nMacro Mode=0\nRun out of process=True\n"
              "Macro Editor Choice=2\n");

    // An empty permanent tool set is stored and read back as empty, and LoadSettings resets
    // nothing for this key.
    Settings::PermanentToolSet("");
    Settings::LoadSettings();
    EXPECT_EQ(Settings::ToolsetPath(), "D:\\Sets");
    EXPECT_EQ(Settings::MacroPath(), "D:\\Macros");
    EXPECT_EQ(Settings::DefaultToolset(), "D:\\Sets\\mine.kst");
    EXPECT_EQ(Settings::PermanentToolSet(), "");
    EXPECT_FALSE(Settings::VBEventsEnabled());
    EXPECT_EQ(Settings::MacroMode(), 0);
    EXPECT_TRUE(Settings::RunOutOfProcess());
    EXPECT_EQ(Settings::MacroEditorChoice(), 2);
}

// Each row writes a one-line store and reloads it; ToolsetPath is checked every time to show that
// a bad line disturbs no other setting.
TEST_F(SettingsTest, StoredTextThatDoesNotFitKeepsTheDefault) {
    struct Case {
        const char* line;
        bool vbEvents;
        int16_t macroMode;
        int16_t editorChoice;
        bool outOfProcess;
    } cases[] = {
        {"VB Events=maybe", true, 1, 1, false},
        {"VB Events=false", false, 1, 1, false},
        {"VB Events=0", false, 1, 1, false},
        {"vb events=False", true, 1, 1, false},
        {"Macro Mode=abc", true, 1, 1, false},
        {"Macro Mode=40000", true, 1, 1, false},
        {"Macro Mode=", true, 1, 1, false},
        {"Macro Mode = 0 ", true, 0, 1, false},
        {"Macro Editor Choice=&H2", true, 1, 2, false},
        {"Macro Editor Choice=1.5", true, 1, 2, false},
        {"Run out of process=-1", true, 1, 1, true},
        {"Run out of process=True\nRun Out Of Process=False", true, 1, 1, true},
        {"Unknown=1\n\x01\xFF garbage", true, 1, 1, false},
    };
    for (const auto& c : cases) {
        // LoadSettings resets the defaults first, so the row before cannot leave its values
        // behind.
        writeStore(std::string("[Settings]\n") + c.line + "\n");
        Settings::LoadSettings();
        EXPECT_EQ(Settings::VBEventsEnabled(), c.vbEvents) << c.line;
        EXPECT_EQ(Settings::MacroMode(), c.macroMode) << c.line;
        EXPECT_EQ(Settings::MacroEditorChoice(), c.editorChoice) << c.line;
        EXPECT_EQ(Settings::RunOutOfProcess(), c.outOfProcess) << c.line;
        EXPECT_EQ(Settings::ToolsetPath(), "C:\\Tools\\toolsets") << c.line;
    }
}

// The add-in list is rewritten in place: the other add-in's line and the CRLF line ends stay, and
// only this add-in's value changes. The reading uses "for" in lower case and is expected to reach
// the same store.
TEST_F(SettingsTest, DontLoadOnStartUpAlsoWritesTheAddinList) {
    std::filesystem::create_directories(env.windowsFolder());
    ProfileEnvironment::writeFile(env.windowsFolder() + "/vbaddin.ini",
                                  "[Add-Ins32]\r\nOther.Connect=1\r\nVBHalvornex5.Connect=1\r\n");
    Settings::DontLoadOnStartUp(true);
    EXPECT_TRUE(Settings::DontLoadOnStartUp());
    EXPECT_EQ(profile::GetSetting("VB Halvornex for VB5", "Settings", "Don't Load On Start Up"), "True");
    EXPECT_EQ(vbfs::readFile(env.windowsFolder() + "/vbaddin.ini"),
              "[Add-Ins32]\r\nOther.Connect=1\r\nVBHalvornex5.Connect=0\r\n");

    Settings::DontLoadOnStartUp(false);
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Settings", "Don't Load On Start Up"), "False");
    EXPECT_EQ(profile::GetPrivateProfileString("Add-Ins32", "VBHalvornex5.Connect", "", "vbaddin.ini"), "1");
}

// A file stands where the settings folder should be, so every store write fails, yet the getter
// still gives the value just set.
TEST_F(SettingsTest, FailedWritesKeepTheValueInMemory) {
    std::filesystem::create_directories(env.root());
    ProfileEnvironment::writeFile(env.settingsFolder(), "a file where the folder should be");
    Settings::LoadSettings();
    Settings::MacroMode(0);
    EXPECT_EQ(Settings::MacroMode(), 0);
}

// The disk refuses the bytes of a save half way, as a full disk does: the
// store keeps its old text, the setter's value stays in memory, and a list
// save reports the failure.
TEST_F(SettingsTest, InterruptedSaveKeepsTheStoreAsItWas) {
    Settings::LoadSettings();
    Settings::ToolsetPath("D:\\Sets");
    Settings::MacroMode(0);
    const std::string before = storeText();

    // RLIMIT_FSIZE is capped at the size of the current store text, so rewriting the store with
    // the longer path, or with the list added, exceeds it. SIGXFSZ is ignored so that the write
    // fails instead of ending the process.
    struct rlimit limit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = limit;
    small.rlim_cur = before.size();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Settings::ToolsetPath("D:\\A much longer folder name than the one stored");
    CFileList list;
    list.Add("C:\\recent.kst");
    // The limit and the signal handler are put back before any check runs.
    bool listSaved = list.Save(Settings::kAppName, "FileList", "File");
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(Settings::ToolsetPath(), "D:\\A much longer folder name than the one stored");
    EXPECT_FALSE(listSaved);
    EXPECT_EQ(storeText(), before);
    // One entry in the settings folder means the failed save left no extra file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.settingsFolder()), {}), 1);
    // Reloading shows what was really stored: the older path and the earlier mode 0, not the
    // longer path held in memory.
    Settings::LoadSettings();
    EXPECT_EQ(Settings::ToolsetPath(), "D:\\Sets");
    EXPECT_EQ(Settings::MacroMode(), 0);
}

}  // namespace
