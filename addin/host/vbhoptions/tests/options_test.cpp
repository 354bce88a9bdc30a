/*
 * Tests for the Options dialog and its directory picker, run through the recording dialog service.
 * Each test queues a script in modalDrivers and then opens a dialog. The service hands the modal
 * dialog to the next script, which clicks and types as a user would. The test then checks
 * Settings, the profile store and the add-in list file. OptionsTest builds on PrivateFolders and
 * clears the stored section and the add-in list before every test, so a test sees only what the
 * dialog wrote. A nested picker is driven by a script that the outer script pushes just before
 * clicking the button that opens it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "common/vbhsettings/Settings.h"
#include "addin/host/vbhoptions/frmDirSel.h"
#include "addin/host/vbhoptions/frmOption.h"
#include "addin/host/vbhtoolbox/tool_shelf.h"
#include "common/vbhtoolset/CVBHTools.h"
#include "common/vbhsettings/mAddIn.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"
#include "vbprofile/settings_store.h"
#include "addin/host/vbhoptions/tests/scripted_services.h"
#include "addin/host/vbhoptions/tests/test_environment.h"

namespace options::test {
namespace {

namespace fs = std::filesystem;

// Adds the recording dialog service and a fresh directory picker to the private folders that each
// test gets.
class OptionsTest : public PrivateFolders {
protected:
    void SetUp() override {
        // The base SetUp runs first: it points the environment at the test's folders and loads the
        // settings, which the resets below then override.
        PrivateFolders::SetUp();
        // The two settings that LoadSettings leaves as they are.
        Settings::PermanentToolSet("");
        Settings::DontLoadOnStartUp(false);
        // Deleting the section after the two setters removes anything they stored, so stored()
        // afterwards holds only what the dialog wrote.
        profile::DeleteSetting(Settings::kAppName, Settings::kSection);
        // Without this file, addinList() gives "<missing>", which the cancel test expects when
        // nothing was written.
        fs::remove(root_ + "/windows/vbaddin.ini");
        // In strict mode, a dialog with no queued driver, or one its driver leaves open, fails the
        // test.
        expectEveryDialog(*dialogs_);
        // Each test gets a new picker, so Path() and OK() do not carry over from an earlier test.
        picker_ = std::make_unique<frmDirSel>();
    }

    // The script must be queued before ShowOptionsDialog, which runs the dialog modally and hands
    // it to the script.
    void showOptions(std::function<void(QDialog&)> script) {
        dialogs_->modalDrivers.push_back(std::move(script));
        ShowOptionsDialog(*picker_);
    }
    profile::SettingPairs stored() const { return profile::GetAllSettings(Settings::kAppName, Settings::kSection); }
    std::string addinList() const { return testsupport::readFile(root_ + "/windows/vbaddin.ini"); }

    testsupport::ScopedDialogService dialogs_;
    std::unique_ptr<frmDirSel> picker_;
};

// The service passes the dialog as a QDialog. While ShowOptionsDialog runs, that dialog is a
// frmOption.
frmOption& options(QDialog& dialog) { return static_cast<frmOption&>(dialog); }

TEST_F(OptionsTest, OpensWithTheSettingsAndOkWritesAllEightKeysEvenUnchanged) {
    Settings::MacroMode(0);
    Settings::MacroEditorChoice(2);
    Settings::VBEventsEnabled(false);
    Settings::DontLoadOnStartUp(true);
    Settings::PermanentToolSet("/opt/sets/always.kst");
    // Clears what the setters above stored, so the expected list below is made up only of what OK
    // writes.
    profile::DeleteSetting(Settings::kAppName, Settings::kSection);
    fs::remove(root_ + "/windows/vbaddin.ini");

    showOptions([&](QDialog& d) {
        frmOption& f = options(d);
        EXPECT_EQ(f.windowTitle(), "Options");
        // Both folders default to toolsets and macros under the program folder that PrivateFolders
        // set as the App path.
        EXPECT_EQ(f.txtTSPath()->text().toStdString(), root_ + "/program/toolsets");
        EXPECT_EQ(f.txtMacroPath()->text().toStdString(), root_ + "/program/macros");
        EXPECT_EQ(f.txtPTS()->text(), "/opt/sets/always.kst");
        // MacroMode 0 appears as "Standard", and MacroEditorChoice 2 as "Out-of-process".
        EXPECT_EQ(f.cboMacErr()->currentText(), "Standard");
        EXPECT_EQ(f.cboMacroEditor()->currentText(), "Out-of-process");
        EXPECT_FALSE(f.chkVBEvents()->isChecked());
        EXPECT_TRUE(f.chkDonTLoadOnVBStartUp()->isChecked());
        EXPECT_FALSE(f.chkAllowRunOutOfProcess()->isChecked());
        QTest::keyClick(f.txtTSPath(), Qt::Key_Return);  // Enter presses OK
    });

    // EXPECT_EQ on the pair list also checks order, so the keys must come back from GetAllSettings
    // in this order. Booleans are stored as "True"/"False" and numbers as decimal text.
    const profile::SettingPairs expected = {
        {"Toolset Path", root_ + "/program/toolsets"},
        {"Macro Path", root_ + "/program/macros"},
        {"Permanent Tool Set", "/opt/sets/always.kst"},
        {"VB Events", "False"},
        {"Don't Load On Start Up", "True"},
        {"Run out of process", "False"},
        {"Macro Mode", "0"},
        {"Macro Editor Choice", "2"},
    };
    EXPECT_EQ(stored(), expected);
    // With DontLoadOnStartUp true, the add-in's Connect entry is written as 0. The next test, with
    // it false, expects 1.
    EXPECT_NE(addinList().find("VBHalvornex5.Connect=0"), std::string::npos) << addinList();
}

TEST_F(OptionsTest, OkStoresWhatTheUserChangedWithoutCheckingIt) {
    showOptions([&](QDialog& d) {
        frmOption& f = options(d);
        // selectAll followed by keyClicks replaces the whole path rather than adding to it.
        f.txtTSPath()->selectAll();
        QTest::keyClicks(f.txtTSPath(), "/no/such/folder");
        f.txtMacroPath()->clear();
        click(f.chkVBEvents());
        click(f.chkAllowRunOutOfProcess());
        f.cboMacErr()->setFocus();
        // Key_Up moves the combo box one entry up from the one set when the dialog opened.
        QTest::keyClick(f.cboMacErr(), Qt::Key_Up);
        f.cboMacroEditor()->setFocus();
        QTest::keyClick(f.cboMacroEditor(), Qt::Key_Up);
        click(f.cmdOK());
    });
    EXPECT_EQ(Settings::ToolsetPath(), "/no/such/folder");
    EXPECT_EQ(Settings::MacroPath(), "");
    EXPECT_FALSE(Settings::VBEventsEnabled());
    EXPECT_TRUE(Settings::RunOutOfProcess());
    EXPECT_EQ(Settings::MacroMode(), 0);
    EXPECT_EQ(Settings::MacroEditorChoice(), 0);
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, Settings::kSection, "Toolset Path"), "/no/such/folder");
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, Settings::kSection, "Run out of process"), "True");
    EXPECT_NE(addinList().find("VBHalvornex5.Connect=1"), std::string::npos) << addinList();
    // No message was shown, so OK does not refuse a folder that does not exist.
    EXPECT_TRUE(dialogs_->messages.empty());
}

// What the tool box would show of its tools: the tool sets listed, and how
// often the tools were loaded.
class RecordingShelfView : public ToolShelfView {
public:
    // Captions from the most recent ShowToolSets call. Each call replaces the list rather than
    // adding to it.
    std::vector<std::string> toolSets;
    // Counts ShowTools calls, one for each time the shelf loaded its tools.
    int toolLoads = 0;
    void ShowToolSets(const std::vector<Line>& sets) override {
        toolSets.clear();
        for (const Line& set : sets) toolSets.push_back(set.caption);
    }
    void ShowTools(const std::vector<CVBHToolPtr>&, const std::vector<Line>&) override { ++toolLoads; }
    void MacroBegins(const CVBHTool&, bool) override {}
    void RunEnded() override {}
    QWidget* MessageParent() const override { return nullptr; }
};

TEST_F(OptionsTest, OkWithAnotherToolSetFolderReloadsTheToolBoxsTools) {
    const std::string other = root_ + "/other";
    fs::create_directories(other);
    CVBHTools set;
    // Uses the same flag value as the fixture sets. The set is saved with no tools and an empty
    // name list.
    set.setFLAGS(1);
    set.setDescription("Other");
    ASSERT_TRUE(set.Save(other + "/o.kst", {}));
    RecordingShelfView view;
    // The shelf shows its sets and tools through the recording view.
    auto tools = std::make_shared<ToolShelf>(&view);
    // Passing the shelf lets the dialog reload it when the tool-set folder or the permanent set
    // changes.
    auto withTools = [&](std::function<void(QDialog&)> script) {
        dialogs_->modalDrivers.push_back(std::move(script));
        ShowOptionsDialog(*picker_, tools);
    };
    // Unchanged, or changed and cancelled: nothing is loaded again.
    withTools([](QDialog& d) { click(options(d).cmdOK()); });
    withTools([&](QDialog& d) {
        options(d).txtTSPath()->setText(QString::fromStdString(other));
        click(options(d).cmdCancel());
    });
    EXPECT_EQ(view.toolLoads, 0);
    EXPECT_TRUE(view.toolSets.empty());

    withTools([&](QDialog& d) {
        options(d).txtTSPath()->setText(QString::fromStdString(other));
        click(options(d).cmdOK());
    });
    // The new folder's only set is listed by its description, and its tools are loaded once.
    EXPECT_EQ(view.toolSets, (std::vector<std::string>{"Other"}));
    EXPECT_EQ(view.toolLoads, 1);
    // The permanent tool set too.
    withTools([&](QDialog& d) {
        // A changed permanent tool set also reloads the tools, shown by the second load below.
        options(d).txtPTS()->setText(QString::fromStdString(other + "/o.kst"));
        click(options(d).cmdOK());
    });
    EXPECT_EQ(view.toolLoads, 2);
}

TEST_F(OptionsTest, CancelEscapeAndTheCloseBoxWriteNoSettingButKeepThePosition) {
    // The three ways to close the dialog without OK, each tried in turn by the loop below.
    const std::function<void(frmOption&)> closes[] = {
        [](frmOption& f) { click(f.cmdCancel()); },
        [](frmOption& f) { QTest::keyClick(f.txtPTS(), Qt::Key_Escape); },
        [](frmOption& f) { closeBox(f); },
    };
    for (const auto& closeIt : closes) {
        // The stored position is cleared each round, so the four keys checked below come from this
        // round's close.
        profile::DeleteSetting(Settings::kAppName, "Options Window");
        showOptions([&](QDialog& d) {
            frmOption& f = options(d);
            f.txtTSPath()->setText("/changed");
            click(f.chkDonTLoadOnVBStartUp());
            closeIt(f);
        });
        EXPECT_TRUE(stored().empty());
        EXPECT_EQ(addinList(), "<missing>") << "no add-in list written";
        EXPECT_NE(Settings::ToolsetPath(), "/changed");
        const profile::SettingPairs position = profile::GetAllSettings(Settings::kAppName, "Options Window");
        // The window position is stored as four keys. Only the first (Left) and the last (Width)
        // are checked by name.
        ASSERT_EQ(position.size(), 4u);
        EXPECT_EQ(position[0].first, "Left");
        EXPECT_EQ(position[3].first, "Width");
    }
}

TEST_F(OptionsTest, TheWindowReturnsWhereItWasLeft) {
    // Positions are stored in twips at 15 per pixel: Left 1500 / 15 = 100 and Top 1200 / 15 = 80,
    // which gives the expected top-left (100, 80).
    profile::SaveSetting(Settings::kAppName, "Options Window", "Left", "1500");
    profile::SaveSetting(Settings::kAppName, "Options Window", "Top", "1200");
    // A width of 99990 twips is 6666 pixels. The check below that the width stays under 6666 shows
    // the stored width is not applied.
    profile::SaveSetting(Settings::kAppName, "Options Window", "Width", "99990");
    int width = 0;
    showOptions([&](QDialog& d) {
        EXPECT_EQ(d.frameGeometry().topLeft(), QPoint(100, 80));
        width = d.frameGeometry().width();
        EXPECT_LT(width, 6666);  // the size is not restored
        // Moving the window to (200, 150) is stored as 200 × 15 = 3000 and 150 × 15 = 2250, even
        // though the dialog is cancelled.
        d.move(200, 150);
        click(options(d).cmdCancel());
    });
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Options Window", "Left"), "3000");
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Options Window", "Top"), "2250");
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Options Window", "Width"), std::to_string(width * 15));
    // The second opening starts at the position saved when the first one closed.
    showOptions([&](QDialog& d) {
        EXPECT_EQ(d.frameGeometry().topLeft(), QPoint(200, 150));
        click(options(d).cmdCancel());
    });
}

TEST_F(OptionsTest, FolderButtonsRunThePickerAndTakeItsPathOnlyAfterOk) {
    const std::string tools = root_ + "/program/Tools";
    fs::create_directories(tools + "/sub");
    showOptions([&](QDialog& d) {
        frmOption& f = options(d);
        f.txtTSPath()->setText(QString::fromStdString(tools));
        // The picker's script is queued first, because clicking cmdTSPath opens the picker modally
        // right away.
        dialogs_->modalDrivers.push_back([&](QDialog& p) {
            frmDirSel& picker = static_cast<frmDirSel&>(p);
            EXPECT_EQ(picker.windowTitle(), "Select Tool Set Directory");
            // The picker opens on the folder that the tool-set field holds.
            EXPECT_EQ(picker.ListPath(), tools);
            EXPECT_EQ(picker.txtDestination()->text().toStdString(), tools);
            const auto found = picker.dirDestination()->findItems("sub", Qt::MatchEndsWith);
            ASSERT_EQ(found.size(), 1);
            const QRect rect = picker.dirDestination()->visualItemRect(found.front());
            // A click selects the entry and a double click opens it, so Path() becomes the sub
            // folder.
            QTest::mouseClick(picker.dirDestination()->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(picker.dirDestination()->viewport(), Qt::LeftButton, {}, rect.center());
            EXPECT_EQ(picker.Path(), tools + "/sub");
            click(picker.cmdOK());
        });
        click(f.cmdTSPath());
        // After the picker's OK, its path is copied into the tool-set field.
        EXPECT_EQ(f.txtTSPath()->text().toStdString(), tools + "/sub");

        // Cancel (by Escape) and the close box leave the field, also after an OK.
        const std::string before = f.txtMacroPath()->text().toStdString();
        dialogs_->modalDrivers.push_back([&](QDialog& p) {
            EXPECT_EQ(p.windowTitle(), "Select Macro Directory");
            // Escape in the name box cancels the picker. The test then expects an empty Path() and
            // OK() false.
            QTest::keyClick(static_cast<frmDirSel&>(p).txtDestination(), Qt::Key_Escape);  // Cancel
        });
        click(f.cmdMacroPath());
        EXPECT_EQ(picker_->Path(), "");
        EXPECT_FALSE(picker_->OK());
        dialogs_->modalDrivers.push_back([&](QDialog& p) {
            auto& picker = static_cast<frmDirSel&>(p);
            // The typed path becomes the picker's Path(), but the close box does not copy it into
            // the field.
            picker.txtDestination()->setText(QString::fromStdString(tools));
            closeBox(p);
        });
        click(f.cmdMacroPath());
        EXPECT_EQ(f.txtMacroPath()->text().toStdString(), before);
        EXPECT_FALSE(picker_->OK());
        EXPECT_EQ(picker_->Path(), tools);  // the next run starts here
        click(f.cmdCancel());
    });
}

// Folders named in Cyrillic and Chinese: the fields show them as the system
// names them, the picker lists and picks them, and what OK stores is read
// back from the settings file as the same folders.
TEST_F(OptionsTest, FoldersNamedInAnyScriptAreShownPickedAndStored) {
    const std::string macros = root_ + "/program/\xD0\x9C\xD0\xB0\xD0\xBA\xD1\x80\xD0\xBE\xD1\x81\xD1\x8B";
    const std::string sets = macros + "/\xE5\xB7\xA5\xE5\x85\xB7";
    fs::create_directories(sets);
    // Settings hold the folder as suite text, while the field is expected to show the native name,
    // as the next check shows.
    Settings::MacroPath(vbfs::suiteTextFromNative(macros));
    showOptions([&](QDialog& d) {
        frmOption& f = options(d);
        EXPECT_EQ(f.txtMacroPath()->text(), QString::fromStdString(macros));
        f.txtTSPath()->setText(QString::fromStdString(macros));
        dialogs_->modalDrivers.push_back([&](QDialog& p) {
            auto& picker = static_cast<frmDirSel&>(p);
            EXPECT_EQ(picker.txtDestination()->text(), QString::fromStdString(macros));
            // The picker's entry is matched by its name as Qt text.
            const auto found = picker.dirDestination()->findItems(QString::fromUtf8("工具"), Qt::MatchEndsWith);
            ASSERT_EQ(found.size(), 1);
            const QRect rect = picker.dirDestination()->visualItemRect(found.front());
            QTest::mouseClick(picker.dirDestination()->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(picker.dirDestination()->viewport(), Qt::LeftButton, {}, rect.center());
            // The picker's Path() is in the same suite-text form as the settings.
            EXPECT_EQ(picker.Path(), vbfs::suiteTextFromNative(sets));
            click(picker.cmdOK());
        });
        click(f.cmdTSPath());
        EXPECT_EQ(f.txtTSPath()->text(), QString::fromStdString(sets));
        click(f.cmdOK());
    });
    // The settings file stores each path in its native form, on its own key=value line.
    const std::string file = testsupport::readFile(root_ + "/config/halvornex/VB Halvornex For VB5.ini");
    EXPECT_NE(file.find("Macro Path=" + macros + "\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Toolset Path=" + sets + "\n"), std::string::npos) << file;
    Settings::LoadSettings();
    EXPECT_EQ(Settings::MacroPath(), vbfs::suiteTextFromNative(macros));
    EXPECT_EQ(Settings::ToolsetPath(), vbfs::suiteTextFromNative(sets));
    // After a reload, the suite text still names a folder that exists.
    EXPECT_TRUE(vbfs::dirExists(Settings::ToolsetPath()));
}

TEST_F(OptionsTest, PermanentToolSetComesFromTheFileDialog) {
    showOptions([&](QDialog& d) {
        frmOption& f = options(d);
        f.txtPTS()->setText("/sets/old/perm.kst");
        // No answer is queued, so the file dialog returns nothing and the field keeps its text.
        click(f.cmdPTS());  // cancelled
        ASSERT_EQ(dialogs_->fileQuestions.size(), 1u);
        EXPECT_EQ(dialogs_->fileQuestions[0].kind, testsupport::RecordingDialogService::FileQuestion::Kind::Open);
        const dialogs::FileRequest& r = dialogs_->fileQuestions[0].request;
        EXPECT_EQ(r.title, "Select Permanent Tool Set");
        // The initial folder is the folder part of the field's path, with a trailing slash, while
        // fileName is the whole path.
        EXPECT_EQ(r.initialFolder, "/sets/old/");
        EXPECT_EQ(r.fileName, "/sets/old/perm.kst");
        EXPECT_EQ(r.filter, "Tool Sets (kst)|*.kst");
        EXPECT_EQ(r.defaultExtension, "kst");
        EXPECT_EQ(f.txtPTS()->text(), "/sets/old/perm.kst");
        EXPECT_TRUE(dialogs_->messages.empty());

        // When the file dialog fails, the error's description is shown as a message and the field
        // is left as it was.
        dialogs_->fileDialogFailure = vbrt::Error(20477, "", "Invalid file name");
        click(f.cmdPTS());
        EXPECT_EQ(dialogs_->messageTexts(), std::vector<std::string>{"Invalid file name"});
        EXPECT_EQ(f.txtPTS()->text(), "/sets/old/perm.kst");

        // A queued answer is what the next Open question returns; it is placed in the field and
        // stored by OK.
        dialogs_->openAnswers.push_back("/sets/new/always.kst");
        click(f.cmdPTS());
        EXPECT_EQ(f.txtPTS()->text(), "/sets/new/always.kst");
        click(f.cmdOK());
    });
    EXPECT_EQ(Settings::PermanentToolSet(), "/sets/new/always.kst");
}

// Without a permanent tool set yet, its file dialog starts in the tool-set
// folder the dialog shows, not in the program's working folder.
TEST_F(OptionsTest, APermanentToolSetIsFirstLookedForInTheToolSetFolder) {
    showOptions([&](QDialog& d) {
        frmOption& f = options(d);
        f.txtPTS()->clear();
        // The folder is typed as UTF-8 text. The request holds it converted, so the expected bytes
        // below are not the UTF-8 ones.
        f.txtTSPath()->setText(QString::fromUtf8("/home/user/Caf\u00e9 sets"));
        click(f.cmdPTS());
        ASSERT_EQ(dialogs_->fileQuestions.size(), 1u);
        // With the field empty, the initial folder is the tool-set folder itself, with no trailing
        // slash added.
        EXPECT_EQ(dialogs_->fileQuestions[0].request.initialFolder, "/home/user/Caf\xE9 sets");
        click(f.cmdCancel());
    });
}

TEST_F(OptionsTest, HelpOpensAtContext12AndThePickersF1At27) {
    showOptions([&](QDialog& d) {
        frmOption& f = options(d);
        click(f.cmdHelp());
        QTest::keyClick(f.txtMacroPath(), Qt::Key_F1);
        dialogs_->modalDrivers.push_back([&](QDialog& p) {
            auto& picker = static_cast<frmDirSel&>(p);
            QTest::keyClick(picker.txtDestination(), Qt::Key_F1);
            click(picker.cmdCancel());
        });
        click(f.cmdTSPath());
        click(f.cmdCancel());
    });
    // The Help button and F1 in the Options dialog both ask for context 12. F1 in the picker it
    // opens asks for 27.
    EXPECT_EQ(helpContexts(*dialogs_), (std::vector<int>{12, 12, 27}));
}

// --- The directory picker on its own.

class PickerTest : public OptionsTest {
protected:
    // The fixture's picker, run on its own with runModal rather than from the Options dialog.
    frmDirSel& picker() { return *picker_; }
};

TEST_F(PickerTest, NameBoxSetsThePathAndOkNeedsAnExistingFolder) {
    const std::string here = root_ + "/program";
    fs::create_directories(here + "/macros");
    std::ofstream(here + "/file.txt") << "x";
    picker().Caption("Select Macro Directory");
    picker().InitialPath(here);
    dialogs_->modalDrivers.push_back([&](QDialog& p) {
        auto& f = static_cast<frmDirSel&>(p);
        f.txtDestination()->selectAll();
        // Typing with a trailing slash sets Path() without the slash, as the next check shows.
        QTest::keyClicks(f.txtDestination(), QString::fromStdString(here + "/gone/"));
        EXPECT_EQ(f.Path(), here + "/gone");
        EXPECT_EQ(f.ListPath(), here);  // typing does not move the list
        // OK on a folder that does not exist shows a message and leaves the picker open.
        click(f.cmdOK());
        EXPECT_TRUE(f.isVisible());
        // An existing file is refused in the same way as a missing folder.
        f.txtDestination()->setText(QString::fromStdString(here + "/file.txt"));
        click(f.cmdOK());
        EXPECT_TRUE(f.isVisible());
        // Any number of trailing slashes is trimmed, so the picker's OK returns here/macros.
        f.txtDestination()->setText(QString::fromStdString(here + "/macros///"));
        click(f.cmdOK());
    });
    dialogs_->runModal(picker());
    EXPECT_EQ(dialogs_->messageTexts(),
              (std::vector<std::string>{"Directory '" + here + "/gone' is not available!",
                                        "Directory '" + here + "/file.txt' is not available!"}));
    EXPECT_TRUE(picker().OK());
    EXPECT_EQ(picker().Path(), here + "/macros");
}

TEST_F(PickerTest, CreateDirMakesOneLevelAndOpensIt) {
    const std::string here = root_ + "/program";
    picker().InitialPath(here);
    dialogs_->modalDrivers.push_back([&](QDialog& p) {
        auto& f = static_cast<frmDirSel&>(p);
        f.txtDestination()->setText(QString::fromStdString(here + "/a/b"));
        // Only one level is created. A missing parent gives the system's error text, and the list
        // does not move.
        click(f.cmdCreateDir());  // the parent is missing
        ASSERT_EQ(dialogs_->messages.size(), 1u);
        EXPECT_EQ(dialogs_->messageTexts()[0], "No such file or directory");
        EXPECT_EQ(f.ListPath(), here);
        f.txtDestination()->setText(QString::fromStdString(here + "/New Folder"));
        click(f.cmdCreateDir());
        EXPECT_TRUE(fs::is_directory(here + "/New Folder"));
        // The new folder is opened in the list and the name box at once.
        EXPECT_EQ(f.ListPath(), here + "/New Folder");
        EXPECT_EQ(f.txtDestination()->text().toStdString(), here + "/New Folder");
        EXPECT_EQ(f.drvDestination()->currentText(), "/");
        // Creating a folder that already exists shows a second message.
        click(f.cmdCreateDir());  // it exists now
        EXPECT_EQ(dialogs_->messages.size(), 2u);
        click(f.cmdOK());
    });
    dialogs_->runModal(picker());
    EXPECT_EQ(picker().Path(), here + "/New Folder");
}

TEST_F(PickerTest, DrivesAreMountPointsAndOneNotReadyLeavesTheList) {
    const std::string here = root_ + "/program";
    fs::create_directories(root_ + "/mnt/usb/photos");
    // The service supplies the drives: the root, an existing mount point and one whose folder is
    // missing.
    dialogs_->driveList = {"/", root_ + "/mnt/usb", root_ + "/mnt/gone"};
    picker().InitialPath(here);
    dialogs_->modalDrivers.push_back([&](QDialog& p) {
        auto& f = static_cast<frmDirSel&>(p);
        ASSERT_EQ(f.drvDestination()->count(), 3);
        EXPECT_EQ(f.drvDestination()->currentText(), "/");
        f.InitialPath(root_ + "/mnt/usb/photos");
        EXPECT_EQ(f.drvDestination()->currentIndex(), 1);  // the deepest mount point holding it
        f.drvDestination()->setFocus();
        // Down moves the selection to the missing drive. A message is shown, the selection returns
        // to index 1, and the list stays where it was.
        QTest::keyClick(f.drvDestination(), Qt::Key_Down);  // the drive that is not there
        ASSERT_EQ(dialogs_->messages.size(), 1u);
        EXPECT_EQ(dialogs_->messageTexts()[0], "No such file or directory");
        EXPECT_EQ(f.ListPath(), root_ + "/mnt/usb/photos");
        EXPECT_EQ(f.drvDestination()->currentIndex(), 1);
        f.drvDestination()->setCurrentIndex(0);
        // From index 0, Down selects the usb drive again, and the list opens at that drive's root,
        // not at photos.
        QTest::keyClick(f.drvDestination(), Qt::Key_Down);  // back on the usb drive: its root
        EXPECT_EQ(f.ListPath(), root_ + "/mnt/usb");
        click(f.cmdCancel());
    });
    dialogs_->runModal(picker());
    EXPECT_FALSE(picker().OK());
    EXPECT_EQ(picker().Path(), "");
}

TEST_F(PickerTest, InitialPathPassesOverWhatDoesNotExist) {
    const std::string here = root_ + "/program";
    picker().InitialPath(here);
    // A path that does not exist is kept in the name box, and Path() drops its trailing separator.
    // The list stays where it was and no message is shown.
    picker().InitialPath("Q:\\Nowhere\\");
    EXPECT_EQ(picker().txtDestination()->text(), "Q:\\Nowhere\\");
    EXPECT_EQ(picker().Path(), "Q:\\Nowhere");
    EXPECT_EQ(picker().ListPath(), here);
    EXPECT_TRUE(dialogs_->messages.empty());
    picker().InitialPath("/");
    // The root is not trimmed to an empty path, and it becomes the list's first entry.
    EXPECT_EQ(picker().Path(), "/");
    EXPECT_EQ(picker().dirDestination()->item(0)->text(), "/");
}

}  // namespace
}  // namespace options::test
