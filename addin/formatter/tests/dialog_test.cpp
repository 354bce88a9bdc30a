// The settings dialog driven headless by clicks and keys, with file dialogs,
// messages and help answered by the recording dialog service.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

#include "addin/formatter/dialog/frm_code_format_props.h"
#include "automation/registry.h"
#include "addin/formatter/tests/golden_support.h"
#include "testsupport/recording_dialog_service.h"
#include "testsupport/temp_dir.h"

namespace ksformatter::testing {
namespace {

namespace fs = std::filesystem;
using automation::Variant;

namespace mb = vbrt::msgbox;
using FileKind = testsupport::RecordingDialogService::FileQuestion::Kind;

// The add-in's help file beside the programs.
std::string addInHelpFile() {
    return QFile::encodeName(QDir(QCoreApplication::applicationDirPath()).filePath("Vbhlv5.hlp")).toStdString();
}

std::vector<int> helpContexts(const testsupport::RecordingDialogService& service) {
    std::vector<int> contexts;
    for (const auto& help : service.helpShown) {
        EXPECT_EQ(help.file, addInHelpFile());
        EXPECT_EQ(help.title, "VB Halvornex");
        contexts.push_back(help.context);
    }
    return contexts;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { lines_ = std::make_shared<ksCodeLines>(); }
    void TearDown() override { dialog_.reset(); }
    frmCodeFormatProps& open() {
        dialog_ = std::make_unique<frmCodeFormatProps>();
        dialog_->CodeLines = lines_.get();
        dialog_->ShowSettings();
        dialog_->show();
        dialog_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        return *dialog_;
    }
    template <class W>
    W* child(const char* name) {
        W* w = dialog_->findChild<W*>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    QTabWidget* tabs() { return child<QTabWidget>("sstFormat"); }
    // On the indicator: a click right of a box's caption does not hit it.
    static void clickBox(QAbstractButton* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    void typeInto(const char* name, const char* text) {
        QLineEdit* edit = child<QLineEdit>(name);
        tabs()->setCurrentIndex(tabIndexOf(edit));
        edit->setFocus();
        QApplication::processEvents();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    int tabIndexOf(QWidget* w) {
        for (int i = 0; i < tabs()->count(); ++i)
            if (tabs()->widget(i)->isAncestorOf(w)) return i;
        return -1;
    }
    std::string file(const char* name) const { return folder_.file(name); }

    const testsupport::TempDir folder_;
    const std::string& dir_ = folder_.path();
    testsupport::ScopedDialogService services_;
    std::shared_ptr<ksCodeLines> lines_;
    std::unique_ptr<frmCodeFormatProps> dialog_;
};

TEST_F(DialogTest, OpensOnGeneralWithEveryControlFromTheObject) {
    applySettingsList(*lines_,
                      "RSCStartColumn = 120\nSACAlignWithNext = False\nSACAlignWithPrior = True\n"
                      "SACWrapStartIndicator = \"{\"\nBlankEnable = True\n");
    open();
    EXPECT_EQ(dialog_->windowTitle(), "Code Formatting Properties");
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(tabs()->count(), 8);
    EXPECT_EQ(child<QLineEdit>("txtRSCStartCol")->text(), "120");
    EXPECT_EQ(child<QLineEdit>("txtSACOffset")->text(), "-2");
    EXPECT_EQ(child<QLineEdit>("txtStartSACWrap")->text(), "{");
    EXPECT_TRUE(child<QRadioButton>("optAlignWith(1)")->isChecked());
    EXPECT_EQ(child<QLabel>("lblAlignOffset")->text(), "Number of columns offset from Prior line");
    EXPECT_TRUE(child<QCheckBox>("chkBlankEnable(0)")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("chkBlankEnable(1)")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("chkSACEnable(1)")->isChecked());
    EXPECT_EQ(child<QCheckBox>("chkSACEnable(1)")->text(), "Enable formatting of  stand alone comments");
    // Help opens the section of the tab in front, the first one's before any switch.
    EXPECT_EQ(dialog_->helpContext(), 78);
    QTest::mouseClick(child<QPushButton>("cmdHelp"), Qt::LeftButton);
    tabs()->setCurrentIndex(3);
    QTest::mouseClick(child<QPushButton>("cmdHelp"), Qt::LeftButton);
    EXPECT_EQ(helpContexts(*services_), (std::vector<int>{78, 108}));
}

TEST_F(DialogTest, SwitchPairsStayInStepAndOkStoresOptionsUnderASwitchThatIsOff) {
    open();
    QCheckBox* general = child<QCheckBox>("chkIndentEnable(1)");
    QCheckBox* own = child<QCheckBox>("chkIndentEnable(0)");
    clickBox(general);
    EXPECT_FALSE(general->isChecked());
    EXPECT_FALSE(own->isChecked());
    tabs()->setCurrentIndex(1);
    clickBox(own);
    EXPECT_TRUE(general->isChecked());
    clickBox(own);
    EXPECT_FALSE(general->isChecked());
    typeInto("txtIndentAmount", "2");
    clickBox(child<QRadioButton>("optAlignWith(2)"));
    EXPECT_EQ(child<QLabel>("lblAlignOffset")->text(), "Number of columns offset from Baseline");
    QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(dialog_->OK);
    EXPECT_EQ(dialog_->CodeLines, nullptr);
    EXPECT_FALSE(lines_->settings().IndentEnable);
    EXPECT_EQ(lines_->settings().IndentAmount, 2);
    EXPECT_FALSE(lines_->settings().SACAlignWithNext);
    EXPECT_FALSE(lines_->settings().SACAlignWithPrior);
}

TEST_F(DialogTest, LeavingABoxChecksItsRange) {
    const struct {
        const char* box;
        const char* typed;
        const char* message;  // nullptr: accepted
        const char* shown;
    } cases[] = {
        {"txtMaxLineWidth", "300", "Value must be between 40 and 255", "300"},
        {"txtIndentCase", "-5", "Value must be between -4 and 4", "-5"},
        {"txtRSCStartCol", "226", "Value must be between 30 and 225", "226"},
        {"txtRSCStartCol", "29", "Value must be between 30 and 225", "29"},
        {"txtMaxLineWidth", "", "Value must be between 40 and 255", ""},
        {"txtRSCStartCol", "225", nullptr, "225"},
        {"txtIndentAmount", " 7x", nullptr, "7"},
        {"txtAsColumn", "", nullptr, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " <- '" + c.typed + "'");
        services_->messages.clear();
        open();
        typeInto(c.box, c.typed);
        QLineEdit* box = child<QLineEdit>(c.box);
        const int tab = tabs()->currentIndex();
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
        if (c.message) {
            ASSERT_EQ(services_->messages.size(), 1u);
            EXPECT_EQ(services_->messages[0].text, c.message);
            EXPECT_EQ(services_->messages[0].title, "VB Halvornex");
            EXPECT_EQ(services_->messages[0].style, mb::kInformation | mb::kOkOnly);
            EXPECT_EQ(tabs()->currentIndex(), tab);
            EXPECT_TRUE(box->hasFocus());
        } else {
            EXPECT_TRUE(services_->messages.empty());
        }
        EXPECT_EQ(box->text().toStdString(), c.shown);
    }
}

TEST_F(DialogTest, ClickingAnotherTabWithABadValueBringsTheBoxBack) {
    open();
    typeInto("txtIndentCase", "9");
    QTabBar* bar = tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
    QApplication::processEvents();
    ASSERT_EQ(services_->messages.size(), 1u);
    EXPECT_EQ(services_->messages[0].text, "Value must be between -4 and 4");
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_TRUE(child<QLineEdit>("txtIndentCase")->hasFocus());
}

TEST_F(DialogTest, OkAndSaveCheckEveryBoxAgainAndStayOnTheFirstBadOne) {
    for (const char* button : {"cmdOK", "cmdSave"}) {
        SCOPED_TRACE(button);
        services_->messages.clear();
        services_->fileQuestions.clear();
        services_->saveAnswers = {file("saved.ksf")};
        open();
        typeInto("txtMaxLineWidth", "300");
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(services_->messages.size(), 1u);
        EXPECT_EQ(services_->messages[0].text, "Value must be between 40 and 255");
        EXPECT_TRUE(dialog_->isVisible());
        EXPECT_FALSE(dialog_->OK);
        EXPECT_EQ(tabs()->currentIndex(), 3);
        EXPECT_TRUE(child<QLineEdit>("txtMaxLineWidth")->hasFocus());
        EXPECT_TRUE(services_->fileQuestions.empty());
        EXPECT_EQ(lines_->settings().MaximumLineWidth, 80);
        EXPECT_FALSE(fs::exists(file("saved.ksf")));
        dialog_->reject();
    }
}

// A macro cannot give the object a number beyond the dialog's ranges: what
// it sets arrives held to them, so the boxes show the nearest ends and OK
// takes them without a word.
TEST_F(DialogTest, NumbersAMacroSetBeyondTheRangesArriveHeldToThem) {
    applySettingsList(*lines_, "AlignAsInColumn = 90\nIndentAmount = 20\nRSCStartColumn = -3\n");
    open();
    EXPECT_EQ(child<QLineEdit>("txtIndentAmount")->text(), "10");
    EXPECT_EQ(child<QLineEdit>("txtAsColumn")->text(), "80");
    EXPECT_EQ(child<QLineEdit>("txtRSCStartCol")->text(), "30");
    QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(services_->messages.empty());
    EXPECT_TRUE(dialog_->OK);
    EXPECT_EQ(lines_->settings().IndentAmount, 10);
    EXPECT_EQ(lines_->settings().AlignAsInColumn, 80);
    EXPECT_EQ(lines_->settings().RSCStartColumn, 30);
}

TEST_F(DialogTest, TheFileDialogsStartOnSettingsFiles) {
    std::ofstream(file("a.ksf")) << "x";
    auto standard = dialogs::qtDialogService();
    dialogs::FileRequest request;
    request.title = "Load Code Format Settings From ...";
    request.initialFolder = dir_;
    request.filter = "Format Settings(*.ksf)|*.ksf";
    request.fileName = "*.ksf";
    request.defaultExtension = ".ksf";
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        QString shownName, shownFolder, title;
        QStringList filters;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            shownName = name ? name->text() : QString();
            shownFolder = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            title = dialog->windowTitle();
            dialog->reject();
        });
        const auto chosen =
            save ? standard->chooseFileToSave(nullptr, request) : standard->chooseFileToOpen(nullptr, request);
        EXPECT_FALSE(chosen);
        EXPECT_EQ(shownName.toStdString(), "*.ksf");
        EXPECT_EQ(shownFolder.toStdString(), fs::canonical(dir_).string());
        EXPECT_EQ(filters, QStringList{"Format Settings(*.ksf)"});
        EXPECT_EQ(title.toStdString(), request.title);
    }
}

TEST_F(DialogTest, EnterDoesNotCloseAndEscapeDiscards) {
    open();
    typeInto("txtIndentAmount", "3");
    QTest::keyClick(child<QLineEdit>("txtIndentAmount"), Qt::Key_Return);
    EXPECT_TRUE(dialog_->isVisible());
    QTest::keyClick(dialog_.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_FALSE(dialog_->OK);
    EXPECT_EQ(lines_->settings().IndentAmount, 4);
}

// Cancel is in the Tab order, after OK; the keys going to it from a box
// holding a number out of range bring no message, and Space on it discards.
TEST_F(DialogTest, TabReachesCancelWhichDiscardsWithoutACheck) {
    for (const char* typed : {"3", "99"}) {
        SCOPED_TRACE(typed);
        services_->messages.clear();
        open();
        typeInto("txtIndentAmount", typed);
        auto* ok = child<QPushButton>("cmdOK");
        auto* cancel = child<QPushButton>("cmdCancel");
        if (std::string(typed) == "3") {
            ok->setFocus(Qt::TabFocusReason);
            QTest::keyClick(ok, Qt::Key_Tab);
        } else {
            // As Tab from a last box before the buttons moves it.
            cancel->setFocus(Qt::TabFocusReason);
        }
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), cancel);
        EXPECT_TRUE(services_->messages.empty());
        QTest::keyClick(cancel, Qt::Key_Space);
        EXPECT_FALSE(dialog_->isVisible());
        EXPECT_FALSE(dialog_->OK);
        EXPECT_EQ(lines_->settings().IndentAmount, 4);
        EXPECT_TRUE(services_->messages.empty());
    }
}

TEST_F(DialogTest, LoadShowsTheFileAndCancelKeepsIt) {
    ksCodeLines source;
    applySettingsList(source, "RSCStartColumn = 120\nIndentCase = -2\n");
    source.SaveSettings(file("wide.ksf"));
    services_->openAnswers = {file("wide.ksf")};
    open();
    QTest::mouseClick(child<QPushButton>("cmdLoad"), Qt::LeftButton);
    ASSERT_EQ(services_->fileQuestions.size(), 1u);
    EXPECT_EQ(services_->fileQuestions[0].kind, FileKind::Open);
    EXPECT_EQ(services_->fileQuestions[0].request.title, "Load Code Format Settings From ...");
    EXPECT_EQ(services_->fileQuestions[0].request.filter, "Format Settings(*.ksf)|*.ksf");
    EXPECT_EQ(services_->fileQuestions[0].request.fileName, "*.ksf");
    EXPECT_EQ(child<QLineEdit>("txtRSCStartCol")->text(), "120");
    QTest::mouseClick(child<QPushButton>("cmdCancel"), Qt::LeftButton);
    EXPECT_FALSE(dialog_->OK);
    EXPECT_EQ(lines_->settings().RSCStartColumn, 120);
    EXPECT_EQ(lines_->settings().IndentCase, -2);
}

TEST_F(DialogTest, LoadOfAForeignFileShowsTheErrorAndKeepsWhatWasTyped) {
    std::ofstream(file("foreign.ksf"), std::ios::binary) << "not a settings file at all, not even close";
    services_->openAnswers = {file("foreign.ksf")};
    open();
    typeInto("txtIndentAmount", "6");
    QTest::mouseClick(child<QPushButton>("cmdLoad"), Qt::LeftButton);
    ASSERT_EQ(services_->messages.size(), 1u);
    EXPECT_EQ(services_->messages[0].text, "Could not load code format settings");
    EXPECT_EQ(services_->messages[0].title, "Code Formatting Properties");
    EXPECT_EQ(services_->messages[0].style, mb::kOkCancel);
    EXPECT_EQ(child<QLineEdit>("txtIndentAmount")->text(), "6");
    EXPECT_EQ(lines_->settings().IndentAmount, 4);
}

TEST_F(DialogTest, SaveWritesTheDialogValuesAndCancelKeepsThem) {
    services_->saveAnswers = {file("saved.ksf")};
    open();
    typeInto("txtAsColumn", "40");
    tabs()->setCurrentIndex(5);
    clickBox(child<QRadioButton>("optExceeeds(1)"));
    QTest::mouseClick(child<QPushButton>("cmdSave"), Qt::LeftButton);
    ASSERT_EQ(services_->fileQuestions.size(), 1u);
    EXPECT_EQ(services_->fileQuestions[0].kind, FileKind::Save);
    EXPECT_EQ(services_->fileQuestions[0].request.title, "Save Code Format Settings To...");
    EXPECT_EQ(services_->fileQuestions[0].request.defaultExtension, ".ksf");
    QTest::mouseClick(child<QPushButton>("cmdCancel"), Qt::LeftButton);
    EXPECT_EQ(lines_->settings().AlignAsInColumn, 40);
    EXPECT_FALSE(lines_->settings().RSCNextColumn);
    ksCodeLines reloaded;
    reloaded.LoadSettings(file("saved.ksf"));
    EXPECT_EQ(reloaded.settings(), lines_->settings());
}

TEST_F(DialogTest, CancelledFileDialogsDoNothing) {
    open();
    QTest::mouseClick(child<QPushButton>("cmdLoad"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("cmdSave"), Qt::LeftButton);
    EXPECT_TRUE(services_->messages.empty());
    ASSERT_EQ(services_->fileQuestions.size(), 2u);
    EXPECT_EQ(services_->fileQuestions[0].kind, FileKind::Open);
    EXPECT_EQ(services_->fileQuestions[1].kind, FileKind::Save);
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST(ShowFormatDialog, OpensTheInstalledDialogModallyForTheObject) {
    testsupport::ScopedDialogService services;
    services->strictModal = true;
    installFormatDialog();
    ksCodeLines lines;
    bool sawDialog = false;
    services->modalDrivers.push_back([&](QDialog& shown) {
        auto* dialog = qobject_cast<frmCodeFormatProps*>(&shown);
        sawDialog = dialog != nullptr;
        if (!dialog) return;
        dialog->findChild<QLineEdit*>("txtIndentElse")->setText("-3");
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    lines.ShowFormatDialog();
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(services->modalTitles, std::vector<std::string>{"Code Formatting Properties"});
    EXPECT_EQ(lines.settings().IndentElse, -3);
    ksCodeLines::setDialogLauncher({});
    EXPECT_THROW(lines.ShowFormatDialog(), automation::Error);
}

TEST(ShowFormatDialog, AHostThatSetsUpTheFormatterOpensTheDialogFromAMacroCall) {
    testsupport::ScopedDialogService services;
    services->strictModal = true;
    setUpFormatter();
    auto lines = automation::createObject("VBHalvornex5.ksCodeLines");
    ASSERT_TRUE(lines);
    bool sawDialog = false;
    services->modalDrivers.push_back([&](QDialog& shown) {
        auto* dialog = qobject_cast<frmCodeFormatProps*>(&shown);
        sawDialog = dialog != nullptr;
        if (!dialog) return;
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdHelp"), Qt::LeftButton);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    lines->call("ShowFormatDialog");
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(helpContexts(*services), std::vector<int>{78});  // the General tab's, in front
    ksCodeLines::setDialogLauncher({});
}

}  // namespace
}  // namespace ksformatter::testing
