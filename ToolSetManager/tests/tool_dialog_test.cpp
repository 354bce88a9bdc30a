// The tool dialog: the file chosen gives the type, location and name; an
// unknown kind is refused; the event boxes are the mask's bits; the help is
// edited with the editor's tool bar; unapplied edits are asked about.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTest>
#include <QTextEdit>
#include <QTextList>

#include "rtf/rtf.h"
#include "vbrt/cp1252.h"

#include "ToolSetManager/RTFEditor.h"
#include "common/vbhsettings/Settings.h"
#include "ToolSetManager/frmToolProps.h"
#include "ToolSetManager/frmTSProps.h"
#include "ToolSetManager/tests/tsm_fixture.h"

namespace {

// Fixture: loads the settings and opens a shown dialog on a fresh enabled tool named "Tool(3)"
// with type -1.
class ToolDialogTest : public TsmTest {
protected:
    void SetUp() override {
        TsmTest::SetUp();
        Settings::LoadSettings();
        tool_ = CVBHTool::create();
        tool_->Description = "Tool(3)";
        tool_->ToolType = -1;
        tool_->Enabled = true;
        dialog_ = std::make_unique<frmToolProps>();
        dialog_->setTool(tool_);
        dialog_->show();
    }
    void TearDown() override {
        // Queues five No answers before the dialog is destroyed, so any question asked while it
        // closes gets No rather than an empty queue.
        services_->answers.assign(5, vbrt::msgbox::kNo);
        dialog_.reset();
        TsmTest::TearDown();
    }
    CVBHToolPtr tool_;
    std::unique_ptr<frmToolProps> dialog_;
};

// One case of choosing a file. The "before" fields describe the tool as it stood, and the expected
// fields the dialog afterwards.
struct FileCase {
    const char* name;
    const char* description;  // before
    const char* location;     // before
    int type;                 // before
    std::string file;         // "@" stands for the macro folder
    int expectedType;
    std::string expectedLocation;
    const char* expectedDescription;
};

// Makes gtest print a case by its name alone.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class SetToolFileTest : public ToolDialogTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SetToolFileTest, TheFileGivesTypeLocationAndName) {
    const FileCase& c = GetParam();
    tool_->Description = c.description;
    tool_->setLocation(c.location);
    tool_->ToolType = static_cast<int16_t>(c.type);
    dialog_->setTool(tool_);
    // "@" at the start becomes the macro folder, so "@/NOTEPAD.EXE" becomes MacroPath() +
    // "/NOTEPAD.EXE".
    auto expand = [](std::string s) {
        if (!s.empty() && s[0] == '@') s = Settings::MacroPath() + s.substr(1);
        return s;
    };
    // Every accepted file leaves the dialog dirty and raises no message.
    ASSERT_TRUE(dialog_->SetToolFile(expand(c.file)));
    EXPECT_EQ(dialog_->cboToolType->currentData().toInt(), c.expectedType);
    EXPECT_EQ(dialog_->txtLocation->text().toStdString(), expand(c.expectedLocation));
    EXPECT_EQ(dialog_->txtDescription->text().toStdString(), c.expectedDescription);
    EXPECT_TRUE(dialog_->Dirty());
    EXPECT_TRUE(services_->messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, SetToolFileTest,
    ::testing::Values(
        FileCase{"NewToolGetsTheFileName", "Tool(3)", "", -1, "C:\\Tools\\NOTEPAD.EXE", 0, "C:\\Tools\\NOTEPAD.EXE",
                 "Notepad.exe"},
        FileCase{"InTheMacroFolderTheBareName", "Tool(3)", "", -1, "@/NOTEPAD.EXE", 0, "NOTEPAD.EXE", "Notepad.exe"},
        FileCase{"AnAddInKeepsItsTypeForAnExe", "Tool(1)", "", 1, "C:\\x\\Server.exe", 1, "C:\\x\\Server.exe",
                 "Server.exe"},
        FileCase{"ATypedNameStaysInNameForm", "My EDITOR", "C:\\old\\x.exe", 0, "C:\\new\\Tool.com", 0,
                 "C:\\new\\Tool.com", "My editor"},
        FileCase{"ANameTakenFromTheOldFileFollows", "X.EXE", "C:\\old\\x.exe", 0, "C:\\b\\Run.bat", 0, "C:\\b\\Run.bat",
                 "Run.bat"},
        FileCase{"ATypedPathKeepsItsLastPart", "a\\b\\Name", "", 0, "C:\\lib\\ole.DLL", 1, "C:\\lib\\ole.DLL", "Name"},
        FileCase{"Macro", "Tool(2)", "", -1, "C:\\m\\fmt.ksm", 2, "C:\\m\\fmt.ksm", "Fmt.ksm"},
        FileCase{"BasicMacro", "Tool(2)", "", -1, "/home/u/Tidy.BAS", 2, "/home/u/Tidy.BAS", "Tidy.bas"},
        FileCase{"Help", "Tool(2)", "", -1, "C:\\h\\VB5.HLP", 3, "C:\\h\\VB5.HLP", "Vb5.hlp"},
        FileCase{"Text", "Tool(2)", "", -1, "C:\\t\\readme.TXT", 4, "C:\\t\\readme.TXT", "Readme.txt"},
        FileCase{"Settings", "Tool(2)", "", -1, "C:\\t\\win.ini", 4, "C:\\t\\win.ini", "Win.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown extension, no extension, and a two-letter name. Each raises exactly one exclamation
// message under the program's title and leaves the name, the type index 0 and the clean state as
// they were.
TEST_F(ToolDialogTest, AnUnknownKindOfFileIsRefusedAndChangesNothing) {
    for (const char* file : {"C:\\x\\grid.ocx", "C:\\x\\noext", "ab"}) {
        services_->messages.clear();
        EXPECT_FALSE(dialog_->SetToolFile(file)) << file;
        ASSERT_EQ(services_->messages.size(), 1u);
        EXPECT_EQ(services_->messages[0].text,
                  "Unable to recognize this type of file.\r\n\r\nFile types are recognized by their extensions,\r\n"
                  "programs by their permission to run.\r\n"
                  "The recognized files consist of:\r\n\r\n"
                  "(may run)\t-  programs\r\n"
                  "exe, com, bat\t-  Windows programs\r\n"
                  "exe, dll\t-  OLE servers\r\n"
                  "bas, ksm\t-  macro files\r\n"
                  "html, htm, hlp\t-  help files\r\n"
                  "txt, ini, log\t-  text files\r\n"
                  "kst\t-  never: a tool set is no tool\r\n");
        EXPECT_EQ(vbrt::msgbox::iconOf(services_->messages[0].style), vbrt::msgbox::kExclamation);
        EXPECT_EQ(services_->messages[0].title, tsm::kTitle);
        EXPECT_EQ(dialog_->txtDescription->text(), "Tool(3)");
        EXPECT_EQ(dialog_->cboToolType->currentIndex(), 0);
        EXPECT_FALSE(dialog_->Dirty());
    }
}

// Files of this system: a program is a file with the execute permission,
// whatever its name; pages, logs, macros and text by their extensions; a tool
// set never.
TEST_F(ToolDialogTest, FilesOfThisSystemGiveTheirToolTypes) {
    // A folder name beyond ASCII checks that paths survive the trip through Windows-1252. make()
    // writes a shell line, sets the execute bits if asked, and returns the path in Windows-1252.
    const QString folder = QString::fromStdString(path("Caf\xc3\xa9"));
    QDir().mkpath(folder);
    auto make = [&](const char* name, bool runnable) {
        const QString file = folder + "/" + QString::fromUtf8(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        if (runnable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        return vbrt::toCp1252(file);
    };
    // In these cases the execute bit makes a program, whatever the name. Extensions decide the
    // rest, .txt even when runnable. A .kst, a plain file and a missing file are refused.
    const struct {
        std::string file;
        int type;  // -1: refused
    } cases[] = {
        {"/usr/bin/env", CVBHTool::Program},
        {make("build.sh", true), CVBHTool::Program},
        {make("tidy", true), CVBHTool::Program},
        {make("Samples.html", false), CVBHTool::HelpFile},
        {make("Guide.HTM", false), CVBHTool::HelpFile},
        {make("renames.log", false), CVBHTool::TextFile},
        {make("notes.txt", true), CVBHTool::TextFile},  // a text file, even one that may run
        {make("Stamp.ksm", false), CVBHTool::Macro},
        {make("default.kst", false), -1},
        {make("runnable.kst", true), -1},
        {make("plain", false), -1},
        {path("missing"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dialog_->setTool(tool_);
        services_->messages.clear();
        // SetToolFile succeeds exactly when a type is expected. A refusal shows one message and
        // keeps the type index at 0.
        EXPECT_EQ(dialog_->SetToolFile(c.file), c.type >= 0);
        if (c.type < 0) {
            EXPECT_EQ(services_->messages.size(), 1u);
            EXPECT_EQ(dialog_->cboToolType->currentIndex(), 0);
            continue;
        }
        EXPECT_TRUE(services_->messages.empty());
        EXPECT_EQ(dialog_->cboToolType->currentData().toInt(), c.type);
        EXPECT_EQ(vbrt::toCp1252(dialog_->txtLocation->text()), c.file);
    }
}

// A chosen program is taken as is: the file question asks for no default extension.
TEST_F(ToolDialogTest, BrowseAddsNoExtensionToAProgramsName) {
    services_->openAnswers.push_back(std::string("/usr/bin/env"));
    dialog_->cmdBrowseTool->click();
    ASSERT_EQ(services_->fileQuestions.size(), 1u);
    EXPECT_EQ(services_->fileQuestions[0].request.defaultExtension, "");
    EXPECT_EQ(dialog_->cboToolType->currentData().toInt(), CVBHTool::Program);
    EXPECT_EQ(dialog_->txtLocation->text(), "/usr/bin/env");
    EXPECT_TRUE(services_->messages.empty());
}

// For a macro tool, the file question opens on filter 2 in the macro folder. The second click
// finds no queued answer and so is a cancel. It opens in the chosen file's folder "C:\\m\\" and
// leaves the location alone.
TEST_F(ToolDialogTest, BrowseOffersTheFiltersOfTheTypeAndTakesTheChosenFile) {
    tool_->ToolType = CVBHTool::Macro;
    dialog_->setTool(tool_);
    services_->openAnswers.push_back(std::string("C:\\m\\Stamp.ksm"));
    dialog_->cmdBrowseTool->click();
    ASSERT_EQ(services_->fileQuestions.size(), 1u);
    const dialogs::FileRequest& r = services_->fileQuestions[0].request;
    EXPECT_EQ(r.title, "Select Tool");
    EXPECT_EQ(r.filterIndex, 2);
    EXPECT_EQ(r.initialFolder, Settings::MacroPath());
    EXPECT_EQ(dialog_->txtLocation->text(), "C:\\m\\Stamp.ksm");
    dialog_->cmdBrowseTool->click();  // cancelled
    EXPECT_EQ(services_->fileQuestions.back().request.initialFolder, "C:\\m\\");
    EXPECT_EQ(dialog_->txtLocation->text(), "C:\\m\\Stamp.ksm");
}

TEST_F(ToolDialogTest, EventBoxesAreTheBitsOfTheMask) {
    // The mask has the top bit and bits 0, 9, 16 and 25 set. Box i mirrors bit i, and loading does
    // not count as a change. Select-all on page 4 and select-none on page 5, then box 3, give bits
    // 16 to 21 (0x3F << 16) with bit 25 cleared. Bits 0 and 9 and the top bit are kept.
    tool_->VBEvents = static_cast<int32_t>(0x80000000u) | (1 << 0) | (1 << 9) | (1 << 16) | (1 << 25);
    dialog_->setTool(tool_);
    for (int i = 0; i < frmToolProps::kEventCount; ++i)
        EXPECT_EQ(dialog_->chkEvent[i]->isChecked(), i == 0 || i == 9 || i == 16 || i == 25) << i;
    EXPECT_FALSE(dialog_->Dirty());
    EXPECT_EQ(dialog_->sstEvents->tabText(4), "Component Events");
    dialog_->cmdSelectAll[4]->click();
    EXPECT_TRUE(dialog_->Dirty());
    EXPECT_TRUE(dialog_->cmdApply->isEnabled());
    dialog_->cmdSelectNone[5]->click();
    dialog_->chkEvent[3]->click();
    dialog_->cmdApply->click();
    EXPECT_EQ(static_cast<uint32_t>(tool_->VBEvents), 0x80000000u | (1u << 0) | (1u << 3) | (1u << 9) | (0x3Fu << 16));
    EXPECT_FALSE(dialog_->cmdApply->isEnabled());
}

TEST_F(ToolDialogTest, HelpEditedWithTheToolBarIsApplied) {
    // Positions 6 to 11 select "words" after the six characters of "plain ". Bold plus the queued
    // red colour must show up after OK as \b and as a colour table entry.
    tool_->HelpString = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain words\\par}";
    dialog_->setTool(tool_);
    dialog_->sstAll->setCurrentIndex(2);
    QTextEdit* box = dialog_->rtHelp->textBox();
    QTextCursor c(box->document());
    c.setPosition(6);
    c.setPosition(11, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
    dialog_->rtHelp->toolButton("bold")->trigger();
    services_->colourAnswers.push_back(QColor(255, 0, 0));
    dialog_->rtHelp->toolButton("color")->trigger();
    // The editor reports its change through its selection timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog_->Dirty(); }, 5000));
    dialog_->cmdOK->click();
    EXPECT_NE(tool_->HelpString.find("\\b"), std::string::npos);
    EXPECT_NE(tool_->HelpString.find("\\red255\\green0\\blue0"), std::string::npos);
    EXPECT_NE(tool_->HelpString.find("words"), std::string::npos);
}

// Bulleted help shows as a list in the help editor, and an item typed after
// the last one is saved as a bullet too.
TEST_F(ToolDialogTest, BulletedHelpIsAListThatEditsAndSaves) {
    // Bullets written the RTF way: a \pn paragraph with a Symbol bullet in \pntext before each
    // item.
    tool_->HelpString =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0\\fs20 Opens:\\par"
        "\\pard{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 {\\pntext\\f1\\'B7\\tab}one\\par"
        "{\\pntext\\f1\\'B7\\tab}two}";
    dialog_->setTool(tool_);
    dialog_->sstAll->setCurrentIndex(2);
    QTextEdit* box = dialog_->rtHelp->textBox();
    // The bullets are not part of the text: the last block belongs to a disc-style list of two
    // items.
    EXPECT_EQ(box->toPlainText(), "Opens:\none\ntwo");
    QTextBlock two = box->document()->lastBlock();
    ASSERT_TRUE(two.textList());
    EXPECT_EQ(two.textList()->count(), 2);
    EXPECT_EQ(two.textList()->format().style(), QTextListFormat::ListDisc);

    box->setFocus();
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    box->setTextCursor(end);
    // Return at the end of "two" starts a third item. After saving and reading back, the list has
    // three items and no bullet character was written as text.
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "three");
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog_->Dirty(); }, 5000));
    dialog_->cmdOK->click();
    QTextDocument saved;
    rtf::read(tool_->HelpString, saved);
    EXPECT_EQ(saved.toPlainText(), "Opens:\none\ntwo\nthree");
    ASSERT_TRUE(saved.lastBlock().textList());
    EXPECT_EQ(saved.lastBlock().textList()->count(), 3);
    EXPECT_EQ(tool_->HelpString.find("\\u8226"), std::string::npos);  // the bullet is a marker, not text
}

// A solid green 16x16 picture. Tool ID puts the image, a space and the name into the help, and the
// image onto the clipboard. Applying stores it as \pict.
TEST_F(ToolDialogTest, ToolIdPutsTheImageAndNameIntoTheHelp) {
    QImage face(16, 16, QImage::Format_RGB32);
    face.fill(QColor(0, 128, 0));
    tool_->Picture = ToolPicture::fromImage(face);
    dialog_->setTool(tool_);
    dialog_->sstAll->setCurrentIndex(2);
    dialog_->cmdToolID->click();
    QTextEdit* box = dialog_->rtHelp->textBox();
    EXPECT_EQ(box->toPlainText(), QString(QChar::ObjectReplacementCharacter) + " Tool(3)");
    EXPECT_EQ(QApplication::clipboard()->image().pixelColor(3, 3), QColor(0, 128, 0));
    dialog_->ApplyChanges();
    EXPECT_NE(tool_->HelpString.find("\\pict"), std::string::npos);
}

// The name goes in as the suite's Windows-1252 text and shows as written.
TEST_F(ToolDialogTest, ToolIdInsertsNamesBeyondAsciiAsWritten) {
    // Each name goes in as Windows-1252 bytes and must show as the paired UTF-8 text.
    const struct {
        const char* description;  // Windows-1252 bytes
        const char* shown;        // UTF-8
    } cases[] = {
        {"Caf\xE9", "Caf\u00E9"},
        {"\x80 5 \x96 \x93ok\x94", "\u20AC 5 \u2013 \u201Cok\u201D"},
        {"Gr\xFC\xDF"
         "e \xA9",
         "Gr\u00FC\u00DFe \u00A9"},
    };
    QImage face(16, 16, QImage::Format_RGB32);
    face.fill(QColor(0, 0, 128));
    tool_->Picture = ToolPicture::fromImage(face);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        tool_->Description = c.description;
        dialog_->setTool(tool_);
        dialog_->sstAll->setCurrentIndex(2);
        dialog_->rtHelp->textBox()->clear();
        dialog_->cmdToolID->click();
        EXPECT_EQ(dialog_->rtHelp->textBox()->toPlainText(),
                  QString(QChar::ObjectReplacementCharacter) + " " + QString::fromUtf8(c.shown));
        // Read back as Windows-1252, the image, which has no such byte, comes out as "?" and the
        // name as its original bytes.
        dialog_->rtHelp->textBox()->selectAll();
        // The image has no Windows-1252 byte.
        EXPECT_EQ(dialog_->rtHelp->SelText(), std::string("? ") + c.description);
    }
}

// The Help tab from the keyboard: Tab goes through the editor's buttons,
// font boxes and text and on to the dialog's buttons without typing into the
// help, so Cancel then asks nothing; a change typed there is asked about.
TEST_F(ToolDialogTest, TabPassesThroughTheHelpTabAndCancelAsksOnlyAfterAChange) {
    // Opening the Help page puts the focus in the text. Tab is pressed until OK has the focus, six
    // times at most. The accessible names passed show the way: the two tool buttons, then OK with
    // an empty name. The help text stays unchanged.
    tool_->HelpString = "{\\rtf1 Caf\\'e9}";
    dialog_->setTool(tool_);
    dialog_->show();
    QApplication::setActiveWindow(dialog_.get());
    dialog_->sstAll->setCurrentIndex(2);
    QApplication::processEvents();
    QTextEdit* text = dialog_->rtHelp->textBox();
    ASSERT_EQ(QApplication::focusWidget(), text);
    const QString before = text->toPlainText();
    std::vector<std::string> passed;
    for (int i = 0; i < 6 && QApplication::focusWidget() != dialog_->cmdOK; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        passed.push_back(QApplication::focusWidget()->accessibleName().toStdString());
    }
    EXPECT_EQ(passed, (std::vector<std::string>{"Previous tool", "Next tool", ""}));
    EXPECT_EQ(QApplication::focusWidget(), dialog_->cmdOK);
    EXPECT_EQ(text->toPlainText(), before);
    // Back into the text and its font boxes, the other way.
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), text);
    QTest::keyClick(text, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog_->rtHelp->fontSizeCombo());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog_->rtHelp->fontsCombo());
    dialog_->cmdCancel->click();
    EXPECT_TRUE(services_->messages.empty());

    // A fresh dialog: Ctrl+Tab types a tab into the help. After the editor's report, Cancel asks
    // whether to save.
    dialog_ = std::make_unique<frmToolProps>();
    dialog_->setTool(tool_);
    dialog_->show();
    QApplication::setActiveWindow(dialog_.get());
    dialog_->sstAll->setCurrentIndex(2);
    QApplication::processEvents();
    text = dialog_->rtHelp->textBox();
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_Tab, Qt::ControlModifier);  // a tab typed into the help
    QTest::qWait(150);                                        // the editor reports a burst of typing once
    EXPECT_EQ(text->toPlainText(), before + "\t");
    services_->answers = {vbrt::msgbox::kNo};
    dialog_->cmdCancel->click();
    EXPECT_EQ(services_->messageTexts(), std::vector<std::string>{"Do you want to save your changes first?"});
}

// Cancel asks about an unapplied edit. No leaves the tool as it was. Yes applies the edit, raises
// Change once and hides the dialog.
TEST_F(ToolDialogTest, CancelWithUnappliedEditsAsks) {
    dialog_->txtCommandLine->setText("-x");
    services_->answers = {vbrt::msgbox::kNo};
    dialog_->cmdCancel->click();
    ASSERT_EQ(services_->messages.size(), 1u);
    EXPECT_EQ(services_->messages[0].text, "Do you want to save your changes first?");
    EXPECT_EQ(tool_->CommandLine, "");

    dialog_ = std::make_unique<frmToolProps>();
    dialog_->setTool(tool_);
    int changes = 0;
    QObject::connect(dialog_.get(), &frmToolProps::Change, [&] { ++changes; });
    dialog_->show();
    dialog_->txtCommandLine->setText("-y");
    services_->answers = {vbrt::msgbox::kYes};
    dialog_->cmdCancel->click();
    EXPECT_EQ(tool_->CommandLine, "-y");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(dialog_->isVisible());
}

// Applying raises the rename first, then the location change, then the picture under the new name,
// and Change last. The handler renames the tool as the window would, so the picture key is already
// "Editor". The location is stored both as FileName and as AppName32.
TEST_F(ToolDialogTest, ApplyRaisesTheRenameAndLocationEventsFirst) {
    std::vector<std::string> events;
    QObject::connect(dialog_.get(), &frmToolProps::NameChange, [&](const std::string& o, const std::string& n) {
        events.push_back("name " + o + ">" + n);
        tool_->Description = n;  // as the window's rename does
    });
    QObject::connect(dialog_.get(), &frmToolProps::LocationChange,
                     [&](const std::string& o, const std::string& n) { events.push_back("location " + o + ">" + n); });
    QObject::connect(dialog_.get(), &frmToolProps::UpdatePicture,
                     [&](const std::string& key, const ToolPicturePtr&) { events.push_back("picture " + key); });
    QObject::connect(dialog_.get(), &frmToolProps::Change, [&] { events.push_back("change"); });
    dialog_->txtDescription->setText("Editor");
    dialog_->txtLocation->setText("ed.exe");
    dialog_->ApplyChanges();
    EXPECT_EQ(events,
              (std::vector<std::string>{"name Tool(3)>Editor", "location >ed.exe", "picture Editor", "change"}));
    EXPECT_EQ(tool_->FileName, "ed.exe");
    EXPECT_EQ(tool_->AppName32, "ed.exe");
}

// A separator shows the name "Separator" and a grey blank image, and loading it does not mark the
// dialog changed.
TEST_F(ToolDialogTest, ASeparatorShowsItsNameAndTheBlankImage) {
    tool_->ToolType = CVBHTool::Separator;
    dialog_->setTool(tool_);
    EXPECT_EQ(dialog_->txtDescription->text(), "Separator");
    EXPECT_EQ(dialog_->toolImage().pixelColor(8, 8), QColor(192, 192, 192));
    EXPECT_FALSE(dialog_->Dirty());
}

TEST_F(ToolDialogTest, TheTabsAndTheirCaptions) {
    EXPECT_EQ(dialog_->windowTitle(), "VB Halvornex Tool Properties");
    ASSERT_EQ(dialog_->sstAll->count(), 3);
    EXPECT_EQ(dialog_->sstAll->tabText(0), "General");
    EXPECT_EQ(dialog_->sstAll->tabText(1), "Events");
    EXPECT_EQ(dialog_->sstAll->tabText(2), "Help");
    ASSERT_EQ(dialog_->cboToolType->count(), 7);
    EXPECT_EQ(dialog_->cboToolType->itemText(2), "VB Halvornex Executable");
    EXPECT_EQ(dialog_->chkEvent[7]->text(), "Request Change File Name");
    EXPECT_EQ(dialog_->sstEvents->count(), 6);
}

// The pages from the keyboard: Ctrl+Tab and Ctrl+PgDn go to the next page,
// Ctrl+Shift+Tab and Ctrl+PgUp back; Left and Right along the page tabs turn
// the pages with the keys kept on the tabs, on the Help page too, while the
// Help page chosen otherwise puts them into the help.
TEST_F(ToolDialogTest, ThePagesTurnByKeysAndTheTabsKeepTheKeys) {
    // Each key combination is sent to the focused widget and must turn to the listed page:
    // Ctrl+Tab and Ctrl+PgDn forward, Ctrl+PgUp and Ctrl+Shift+Tab back.
    QApplication::setActiveWindow(dialog_.get());
    dialog_->txtDescription->setFocus();
    QTabBar* tabs = dialog_->sstAll->tabBar();
    const struct {
        QKeyCombination keys;
        int page;
    } turns[] = {{Qt::CTRL | Qt::Key_Tab, 1},
                 {Qt::CTRL | Qt::Key_PageUp, 0},
                 {Qt::CTRL | Qt::Key_PageDown, 1},
                 {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, 0},
                 {Qt::CTRL | Qt::Key_Tab, 1}};
    for (const auto& t : turns) {
        QTest::keyClick(QApplication::focusWidget(), t.keys.key(), t.keys.keyboardModifiers());
        EXPECT_EQ(dialog_->sstAll->currentIndex(), t.page) << QKeySequence(t.keys).toString().toStdString();
    }
    // From the Events page to Help: the help takes the keys.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(dialog_->sstAll->currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), dialog_->rtHelp->textBox());
    // Along the tabs, the keys stay on them.
    dialog_->sstAll->setCurrentIndex(0);
    // With the focus on the tab bar, Right and Left turn the pages 0, 1, 2, 1, 0 and the focus
    // stays on the tabs, even on reaching Help.
    tabs->setFocus(Qt::TabFocusReason);
    std::vector<int> pages;
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}) {
        QTest::keyClick(tabs, key);
        pages.push_back(dialog_->sstAll->currentIndex());
        EXPECT_EQ(QApplication::focusWidget(), tabs) << "page " << pages.back();
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 1, 0}));
}

}  // namespace
