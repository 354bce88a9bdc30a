// The main window driven through its action queue: new, open, save and
// reopen, the save question on closing, the recent files across restarts
// and the buttons that follow the windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <functional>
#include <QHeaderView>
#include <QTreeWidget>

#include "common/vbhsettings/suite_icon.h"
#include "common/vbhtoolset/CVBHTools.h"
#include "rtf/rtf.h"
#include "common/vbhtoolset/toolset_file.h"
#include "vbfs/native_path.h"
#include "vbrt/cp1252.h"
#include "vbrt/records.h"
#include "ToolSetManager/RTFEditor.h"
#include "ToolSetManager/recent_file_menu.h"
#include "ToolSetManager/frmAbout.h"
#include "common/vbhtoolhelp/frmToolHelp.h"
#include "ToolSetManager/frmTSProps.h"
#include "ToolSetManager/frmToolProps.h"
#include "ToolSetManager/frmToolSet.h"
#include "ToolSetManager/mTSM.h"
#include "vbprofile/settings_store.h"
#include "ToolSetManager/tests/tsm_fixture.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives "".
std::string readAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

class MainWindowTest : public TsmTest {};

// The main window, each tool set's window and the dialogs carry the
// suite's icon, not the toolkit's.
TEST_F(MainWindowTest, EveryWindowCarriesTheSuitesIcon) {
    MDI& mdi = start();
    frmToolSet* set = openFile(sample("default.kst"));
    ASSERT_TRUE(set);
    set->setSelectedItem(set->list()->topLevelItem(0));
    // The suite's icon at 16 pixels is the reference. A window matches when its own icon gives the
    // same pixels at that size.
    const QImage suite = suiteIcon().pixmap(16).toImage();
    auto carries = [&suite](const QWidget& w) {
        return !w.windowIcon().isNull() && w.windowIcon().pixmap(16).toImage() == suite;
    };
    EXPECT_TRUE(carries(mdi));
    for (QMdiSubWindow* sub : mdi.mdiArea()->subWindowList()) EXPECT_TRUE(carries(*sub));
    std::vector<std::string> dialogs;
    // Each dialog is checked from inside its modal loop by a queued driver. The driver records the
    // dialog's object name only when the icon matches, then rejects the dialog.
    auto modal = [&](std::function<void()> open) {
        services_->modalDrivers.push_back([&](QDialog& d) {
            if (carries(d)) dialogs.push_back(d.objectName().toStdString());
            d.reject();
        });
        open();
    };
    modal([&] { set->EditToolProperties(); });
    modal([&] { set->EditToolSetProperties(); });
    modal([&] { mdi.showAbout(); });
    // Three dialogs are opened, so three names are expected; the list is printed on a failure.
    EXPECT_EQ(dialogs.size(), 3u) << ::testing::PrintToString(dialogs);
}

TEST_F(MainWindowTest, NewSetsCountOnAndTakeTheActiveView) {
    start();
    // No action is queued right after start.
    EXPECT_FALSE(mdi_->actionTimerActive());
    frmToolSet* first = newSet();
    ASSERT_TRUE(first);
    // New sets are captioned Untitled 1, 2 and so on, and open in the details view.
    EXPECT_EQ(first->caption(), "Untitled 1");
    EXPECT_EQ(first->View(), MDI::kViewDetails);
    EXPECT_FALSE(mdi_->actionTimerActive());
    // act runs a named action: list switches the active set's view and checks the list button.
    act("list");
    EXPECT_EQ(first->View(), MDI::kViewList);
    EXPECT_TRUE(mdi_->toolButton("list")->isChecked());
    frmToolSet* second = newSet();
    EXPECT_EQ(second->caption(), "Untitled 2");
    // A new set takes the view last chosen (here list), not details.
    EXPECT_EQ(second->View(), MDI::kViewList);
    mdi_->subWindowOf(second)->close();
    // runActions lets the queued work from the close run before the next set is made.
    runActions();
    // The count goes on after a close: the next set is Untitled 3, not 2.
    EXPECT_EQ(newSet()->caption(), "Untitled 3");
}

TEST_F(MainWindowTest, ClosingTheLastWindowGreysTheButtonsThatNeedOne) {
    start();
    frmToolSet* w = newSet();
    EXPECT_TRUE(mdi_->toolButton("save")->isEnabled());
    EXPECT_FALSE(mdi_->toolButton("cut")->isEnabled());
    mdi_->subWindowOf(w)->close();
    runActions();
    // Every button that acts on a window is grey once none is open; only the new-set and open
    // buttons stay on.
    for (const char* key :
         {"save", "cut", "copy", "paste", "newtool", "delete", "properties", "toolproperties", "list", "details"})
        EXPECT_FALSE(mdi_->toolButton(key)->isEnabled()) << key;
    EXPECT_TRUE(mdi_->toolButton("newtoolset")->isEnabled());
    EXPECT_TRUE(mdi_->toolButton("open")->isEnabled());
}

TEST_F(MainWindowTest, CommandLineOpensItsFileUntrimmedAndBlanksOpenNothing) {
    const std::string file = sample("default.kst");
    // A file named at start is opened through the action queue, which runActions carries out.
    start(file);
    runActions();
    ASSERT_EQ(mdi_->toolSetWindows().size(), 1u);
    EXPECT_EQ(mdi_->activeToolSet()->caption().toStdString(), file);
    mdi_.reset();

    // A name of blanks only opens nothing and asks for no file.
    start("   ");
    runActions();
    EXPECT_TRUE(mdi_->toolSetWindows().empty());
    EXPECT_TRUE(services_->fileQuestions.empty());
    mdi_.reset();

    start(" " + file);  // the path as given, blank and all: no such file
    runActions();
    EXPECT_TRUE(mdi_->toolSetWindows().empty());
    ASSERT_EQ(services_->messages.size(), 1u);
    // The message begins with the path as given, leading blank included, which is why two blanks
    // follow "tool set". rfind at 0 checks for a prefix.
    EXPECT_EQ(services_->messages[0].text.rfind("Error loading tool set  " + file + ": ", 0), 0u);
}

TEST_F(MainWindowTest, OpenShowsPositionsAndDoesNotLoadAnOpenFileTwice) {
    start();
    const std::string file = sample("default.kst");
    frmToolSet* w = openFile(file);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->caption().toStdString(), file);
    CVBHTools reference;
    ASSERT_TRUE(reference.Load(file));
    ASSERT_EQ(w->list()->topLevelItemCount(), reference.Count());
    // Rows follow the file's positions from 1. Column 1 shows the position in three digits (7 as
    // "007") and column 2 shows the tool's location.
    for (int i = 1; i <= reference.Count(); ++i) {
        QTreeWidgetItem* item = w->list()->topLevelItem(i - 1);
        EXPECT_EQ(item->text(0).toStdString(), reference.Item(automation::Variant(i))->Description);
        EXPECT_EQ(item->text(1), QString("%1").arg(i, 3, 10, QChar('0')));
        EXPECT_EQ(item->text(2).toStdString(), reference.Item(automation::Variant(i))->Location());
    }
    EXPECT_EQ(w->toolSetLabel()->text().toStdString(), reference.Description());
    EXPECT_FALSE(w->model().isModified());
    EXPECT_TRUE(mdi_->toolButton("cut")->isEnabled());
    // A successful open makes the file the only recent entry.
    EXPECT_EQ(mdi_->RecentFiles().Items(), std::vector<std::string>{file});

    frmToolSet* other = newSet();
    // The window is minimised and another made active. Opening the same file again returns the
    // existing window and restores it, and the tool count shows nothing was loaded twice.
    mdi_->subWindowOf(w)->showMinimized();
    mdi_->mdiArea()->setActiveSubWindow(mdi_->subWindowOf(other));
    EXPECT_EQ(openFile(file), w);
    EXPECT_EQ(mdi_->toolSetWindows().size(), 2u);
    EXPECT_FALSE(mdi_->subWindowOf(w)->isMinimized());
    EXPECT_EQ(w->model().tools()->Count(), reference.Count());
    // A maximised window stays maximised when its file is opened again.
    mdi_->subWindowOf(w)->showMaximized();
    EXPECT_EQ(openFile(file), w);
    EXPECT_TRUE(mdi_->subWindowOf(w)->isMaximized());
}

TEST_F(MainWindowTest, OpenAsksForTheFileWhenNoneIsNamedAndCancelOpensNothing) {
    start();
    // With no answer queued the file question counts as cancelled, and nothing opens.
    act("open");
    ASSERT_EQ(services_->fileQuestions.size(), 1u);
    EXPECT_EQ(services_->fileQuestions[0].request.title, "Open Tool Set");
    EXPECT_EQ(services_->fileQuestions[0].request.filter, "Tool Sets (kst)|*.kst");
    EXPECT_TRUE(mdi_->toolSetWindows().empty());
    // openAnswers supplies the next file question's answer, so the second open loads that file.
    services_->openAnswers.push_back(sample("events.kst"));
    act("open");
    ASSERT_EQ(mdi_->toolSetWindows().size(), 1u);
}

TEST_F(MainWindowTest, AFailedLoadLeavesTheWindowAndItsSetAsTheyWere) {
    start();
    frmToolSet* w = openFile(sample("default.kst"));
    CVBHToolsPtr before = w->model().tools();
    const int items = w->list()->topLevelItemCount();
    // A current header followed by a tool record cut short.
    std::string good = readAll(sample("events.kst"));
    const std::string damaged = path("damaged.kst");
    QFile f(QString::fromStdString(damaged));
    f.open(QIODevice::WriteOnly);
    // All but the last 40 bytes are written, leaving the header whole and the final tool record
    // short.
    f.write(good.substr(0, good.size() - 40).c_str(), static_cast<qint64>(good.size() - 40));
    f.close();
    // The window's own model is pointed at the damaged file and reopened in place. The old set
    // object and its rows must still be there afterwards.
    w->model().setFileName(damaged);
    w->setAction("open");
    EXPECT_EQ(w->model().tools(), before);
    EXPECT_EQ(w->list()->topLevelItemCount(), items);
    ASSERT_EQ(services_->messages.size(), 1u);
    EXPECT_EQ(services_->messages[0].text.rfind("Error loading tool set " + damaged + ": Damaged tool-set file", 0),
              0u);
    EXPECT_EQ(vbrt::msgbox::iconOf(services_->messages[0].style), vbrt::msgbox::kCritical);
    EXPECT_EQ(services_->messages[0].title, tsm::kTitle);
    EXPECT_EQ(mdi_->RecentFiles().Count(), 1);  // the damaged file is not added
}

// A file of another kind is refused with its name: it is not listed among
// the recent files, no window is left for it (the one open before stays in
// front), and the file is never written.
TEST_F(MainWindowTest, AFileThatIsNotAToolSetIsRefusedAndNeverOverwritten) {
    // A text file with a non-ASCII name, a binary file and an empty file with the .kst suffix. All
    // three must be refused, whatever their suffix.
    const std::pair<const char*, std::string> others[] = {
        {"notes \u00e9t\u00e9.txt", "Build notes\r\nline two\r\n"},
        {"tool.exe", std::string("MZ\x90\0\3\0\0\0\4\0\0\0\xff\xff\0\0", 16)},
        {"empty.kst", ""},
    };
    start();
    // Each file is tried alone and then beside another window, which must stay active after the
    // refusal.
    for (bool another : {false, true}) {
        frmToolSet* earlier = another ? newSet() : nullptr;
        for (const auto& [name, bytes] : others) {
            SCOPED_TRACE(std::string(name) + (another ? " beside another window" : ""));
            services_->messages.clear();
            const std::string file = path(name);
            QFile f(QString::fromStdString(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes.data(), static_cast<qint64>(bytes.size()));
            f.close();

            mdi_->OpenFileName = vbfs::suiteTextFromNative(file);  // names in the program are suite text
            act("open");
            ASSERT_EQ(services_->messages.size(), 1u);
            // The file's name as the message box shows it (the message's text is Windows-1252).
            EXPECT_EQ(services_->messages[0].text,
                      "Error loading tool set " + vbfs::suiteTextFromNative(file) + ": Not a VB Halvornex Tool Set");
            EXPECT_EQ(vbrt::msgbox::iconOf(services_->messages[0].style), vbrt::msgbox::kCritical);
            EXPECT_EQ(mdi_->RecentFiles().Count(), 0);
            EXPECT_EQ(mdi_->toolSetWindows(), another ? std::vector<frmToolSet*>{earlier} : std::vector<frmToolSet*>{});
            EXPECT_EQ(mdi_->activeToolSet(), earlier);
            // The file is compared byte for byte afterwards, so a refusal leaves it as written.
            EXPECT_EQ(readAll(file), bytes);
        }
    }
}

TEST_F(MainWindowTest, EveryToolSetWindowOpensAtItsDesignSize) {
    start();
    frmToolSet* opened = openFile(sample("default.kst"));
    frmToolSet* fresh = newSet();
    for (frmToolSet* w : {opened, fresh}) {
        SCOPED_TRACE(w->caption().toStdString());
        QMdiSubWindow* sub = mdi_->subWindowOf(w);
        // The tool set widget has the design size itself; its subwindow is larger by its frame and
        // title bar.
        EXPECT_EQ(w->size(), frmToolSet::kDesignSize);
        EXPECT_GT(sub->height(), frmToolSet::kDesignSize.height());
        EXPECT_GT(sub->width(), frmToolSet::kDesignSize.width());
        QTest::qWait(80);  // the layout timer
        // Once the timer has run, the list has grown to more than 200 pixels high.
        EXPECT_GT(w->list()->height(), 200);
    }
}

// The File menu's keys work with the menu closed, in the window that has
// the focus.
TEST_F(MainWindowTest, FileMenuKeysOpenSaveAndPrint) {
    start();
    const std::string file = sample("default.kst");
    frmToolSet* w = openFile(file);
    mdi_->activateWindow();
    // The main window must be active for the keys to reach the focused list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(mdi_.get()));
    w->list()->setFocus();

    // Ctrl+O asks for a file; with no answer queued, it opens nothing.
    QTest::keyClick(w->list(), Qt::Key_O, Qt::ControlModifier);
    runActions();
    ASSERT_EQ(services_->fileQuestions.size(), 1u);
    EXPECT_EQ(services_->fileQuestions[0].request.title, "Open Tool Set");

    w->list()->setFocus();
    w->model().tools()->Item(automation::Variant(1))->CommandLine = "/changed";
    w->model().setModified(true);
    // Ctrl+S writes the changed command line to the file straight away and clears the changed
    // mark; rereading the file shows the change.
    QTest::keyClick(w->list(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(w->model().isModified());
    CVBHTools reread;
    ASSERT_TRUE(reread.Load(file));
    EXPECT_EQ(reread.Item(automation::Variant(1))->CommandLine, "/changed");

    w->list()->setFocus();
    QTest::keyClick(w->list(), Qt::Key_P, Qt::ControlModifier);
    // Ctrl+P opens the print dialog, recorded by its object name.
    EXPECT_EQ(services_->modalShown, std::vector<std::string>{"frmPrint"});
}

namespace {
// Emitting aboutToShow makes the Window menu fill its entries as it would before opening. A
// missing caption is recorded as a failure and returns nullptr.
QAction* windowMenuItem(frmToolSet& w, const QString& text) {
    emit w.menuWindow()->aboutToShow();
    for (QAction* a : w.menuWindow()->actions())
        if (a->text() == text) return a;
    ADD_FAILURE() << "no Window menu item " << text.toStdString();
    return nullptr;
}
}  // namespace

TEST_F(MainWindowTest, TheWindowMenuTilesEachWayAndArrangesTheIcons) {
    start();
    frmToolSet* a = newSet();
    frmToolSet* b = newSet();
    frmToolSet* c = newSet();
    // The viewport rectangle is the space the tiles must divide between them.
    const QRect space = mdi_->mdiArea()->viewport()->rect();
    auto geometries = [&] {
        std::vector<QRect> out;
        for (frmToolSet* w : {a, b, c}) out.push_back(mdi_->subWindowOf(w)->geometry());
        // Sorted top first, then left, so the tiles are compared in screen order whatever the
        // order of the windows.
        std::sort(out.begin(), out.end(), [](const QRect& x, const QRect& y) {
            return std::make_pair(x.top(), x.left()) < std::make_pair(y.top(), y.left());
        });
        return out;
    };

    windowMenuItem(*c, "Tile &Horizontally")->trigger();
    std::vector<QRect> bands = geometries();
    for (std::size_t i = 0; i < bands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bands[i].left(), space.left());
        EXPECT_EQ(bands[i].width(), space.width());
        // Horizontal tiling stacks full-width bands of about a third each: 600 pixels give bands
        // near 200. Each band starts just under the one above, and the last one reaches the
        // bottom.
        EXPECT_NEAR(bands[i].height(), space.height() / 3, 1);
        if (i) {
            EXPECT_EQ(bands[i].top(), bands[i - 1].bottom() + 1);
        }
    }
    EXPECT_EQ(bands.back().bottom(), space.bottom());

    windowMenuItem(*c, "Tile &Vertically")->trigger();
    std::vector<QRect> columns = geometries();
    // Sorted again by left edge, since vertical tiles all share one top.
    std::sort(columns.begin(), columns.end(), [](const QRect& x, const QRect& y) { return x.left() < y.left(); });
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(columns[i].top(), space.top());
        EXPECT_EQ(columns[i].height(), space.height());
        EXPECT_NEAR(columns[i].width(), space.width() / 3, 1);
        if (i) {
            EXPECT_EQ(columns[i].left(), columns[i - 1].right() + 1);
        }
    }

    // c stays unminimised; its geometry is kept to show that arranging icons leaves it where it
    // was.
    const QRect kept = mdi_->subWindowOf(c)->geometry();
    for (frmToolSet* w : {a, b}) {
        mdi_->subWindowOf(w)->showMinimized();
        // The minimised windows are moved away from the bottom, so arranging has something to
        // undo.
        mdi_->subWindowOf(w)->move(150, 40);
    }
    windowMenuItem(*c, "&Arrange Icons")->trigger();
    QMdiSubWindow* first = mdi_->subWindowOf(a);
    QMdiSubWindow* second = mdi_->subWindowOf(b);
    // Icons line the bottom edge from the left: a first, and b starting right after it.
    EXPECT_EQ(first->geometry().bottom(), space.bottom());
    EXPECT_EQ(first->x(), space.left());
    EXPECT_EQ(second->geometry().bottom(), space.bottom());
    EXPECT_EQ(second->x(), first->geometry().right() + 1);
    EXPECT_EQ(mdi_->subWindowOf(c)->geometry(), kept);
}

// Help texts of the two older forms of the file come out of the load as
// the rich-text box keeps them; those of the current form are untouched.
TEST_F(MainWindowTest, HelpOfOlderFilesPassesThroughTheRichTextBoxOnLoad) {
    const std::string plain = "Builds the project.\r\nThen runs it.";
    const std::string rich = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Opens \\b Notepad\\b0 .\\par }";
    // Writes a file of the given version with a header and three tools: one with plain help, one
    // with rich help and one with none. Version 2 gets kst::kMagic in its header; version 1 gets
    // 0.
    auto write = [&](const std::string& name, int16_t version) {
        vbrt::RecordWriter out;
        kst::ToolSetHeader header;
        header.fileVersion = version;
        header.magic = version == 2 ? kst::kMagic : 0;
        header.flags = 1;
        header.description = "Old";
        kst::writeHeader(out, header);
        for (const auto& [description, help] :
             {std::pair<std::string, std::string>{"Build", plain}, {"Notes", rich}, {"Quiet", ""}}) {
            kst::ToolRecord tool;
            tool.description = description;
            tool.helpString = help;
            tool.enabled = true;
            kst::writeTool(out, tool);
        }
        QFile f(QString::fromStdString(path(name)));
        f.open(QIODevice::WriteOnly);
        f.write(out.data().data(), static_cast<qint64>(out.data().size()));
        return path(name);
    };
    start();
    for (int16_t version : {int16_t(1), int16_t(2)}) {
        SCOPED_TRACE(version);
        frmToolSet* w = openFile(write("v" + std::to_string(version) + ".kst", version));
        ASSERT_EQ(w->model().tools()->Count(), 3);
        const std::string build = w->model().tools()->Item(automation::Variant("Build"))->HelpString;
        const std::string notes = w->model().tools()->Item(automation::Variant("Notes"))->HelpString;
        EXPECT_EQ(w->model().tools()->Item(automation::Variant("Quiet"))->HelpString, "");
        // Converting help on load does not mark the set changed.
        EXPECT_FALSE(w->model().isModified());
        // Version 2 help comes back exactly as written.
        if (version == 2) {
            EXPECT_EQ(build, plain);
            EXPECT_EQ(notes, rich);
            continue;
        }
        // Version 1 plain help becomes rich text whose plain reading gives the lines back, with
        // "\n" in place of "\r\n".
        EXPECT_TRUE(rtf::isRtf(build)) << build;
        QTextDocument shown;
        rtf::read(build, shown);
        EXPECT_EQ(shown.toPlainText().toStdString(), "Builds the project.\nThen runs it.");
        EXPECT_TRUE(rtf::isRtf(notes));
        // The rich help is rewritten in the box's own form. It differs from the input but reads
        // the same, with Notepad still bold.
        EXPECT_NE(notes, rich);  // as the box writes it
        rtf::read(notes, shown);
        EXPECT_EQ(shown.toPlainText().toStdString(), "Opens Notepad.\n");
        QTextCursor bold(shown.find("Notepad"));
        EXPECT_TRUE(bold.charFormat().font().bold());
    }
}

TEST_F(MainWindowTest, NewToolEditEveryFieldSaveAndReopen) {
    start();
    frmToolSet* w = newSet();
    // Drives the tool dialog from inside. Choosing a file replaces the default description
    // "Tool(1)" with a name taken from the file: "/opt/tools/NOTEPAD.EXE" gives "Notepad.exe".
    services_->modalDrivers.push_back([&](QDialog& d) {
        auto& dlg = static_cast<frmToolProps&>(d);
        EXPECT_EQ(dlg.txtDescription->text(), "Tool(1)");
        EXPECT_TRUE(dlg.SetToolFile("/opt/tools/NOTEPAD.EXE"));
        EXPECT_EQ(dlg.txtDescription->text(), "Notepad.exe");
        dlg.txtCommandLine->setText("-n readme.txt");
        // Events 4 and 17 are stored as bits: (1<<4)|(1<<17) = 16 + 131072 = 131088.
        dlg.chkEvent[4]->click();
        dlg.chkEvent[17]->click();
        dlg.chkRunOutOfProcess->click();
        dlg.chkInToolBar->click();  // new tools start in the tool bar; this takes it out
        // Page 2 holds the rich-text help box, which takes typed text once it has the focus.
        dlg.sstAll->setCurrentIndex(2);
        dlg.rtHelp->textBox()->setFocus();
        QTest::keyClicks(dlg.rtHelp->textBox(), "Opens Notepad");
        dlg.cmdOK->click();
    });
    act("newtool");
    ASSERT_EQ(w->list()->topLevelItemCount(), 1);
    EXPECT_EQ(w->list()->topLevelItem(0)->text(0), "Notepad.exe");
    EXPECT_EQ(w->list()->topLevelItem(0)->text(2), "/opt/tools/NOTEPAD.EXE");
    EXPECT_TRUE(w->model().isModified());

    services_->modalDrivers.push_back([&](QDialog& d) {
        auto& dlg = static_cast<frmTSProps&>(d);
        dlg.txtDescription->setText("My Tools");
        dlg.chkHide->click();
        dlg.cmdOK->click();
    });
    act("properties");
    EXPECT_EQ(w->toolSetLabel()->text(), "My Tools");

    const std::string file = path("mine.kst");
    // The set was never saved, so save opens Save As, and the queued answer gives it a name.
    services_->saveAnswers.push_back(file);
    act("save");
    EXPECT_FALSE(w->model().isModified());
    EXPECT_EQ(w->caption().toStdString(), file);
    EXPECT_EQ(services_->fileQuestions.back().request.title, "Save Tool Set");
    EXPECT_EQ(mdi_->RecentFiles().Items(), std::vector<std::string>{file});

    CVBHTools reread;
    ASSERT_TRUE(reread.Load(file));
    EXPECT_EQ(reread.Description(), "My Tools");
    // With Hide clicked, bit value 1 of the saved flags is clear.
    EXPECT_EQ(reread.FLAGS() & 1, 0);
    ASSERT_EQ(reread.Count(), 1);
    CVBHToolPtr t = reread.Item(automation::Variant(1));
    EXPECT_EQ(t->Description, "Notepad.exe");
    EXPECT_EQ(t->FileName, "/opt/tools/NOTEPAD.EXE");
    // Choosing a file alone makes the tool a Program.
    EXPECT_EQ(t->ToolType, CVBHTool::Program);
    EXPECT_EQ(t->CommandLine, "-n readme.txt");
    EXPECT_EQ(t->VBEvents, (1 << 4) | (1 << 17));
    EXPECT_TRUE(t->Enabled);
    EXPECT_FALSE(t->IntoolBar());
    EXPECT_TRUE(t->InList());
    EXPECT_TRUE(t->RunOutOfProcess());
    EXPECT_NE(t->HelpString.find("Opens Notepad"), std::string::npos);
    // The saved tool carries a decoded 16x16 picture, though the dialog chose none.
    ASSERT_TRUE(t->Picture && t->Picture->isDecoded());
    EXPECT_EQ(t->Picture->image().size(), QSize(16, 16));

    // closeMain followed by start acts as a restart; the reopened file shows the one tool and the
    // set's description.
    closeMain();
    start();
    frmToolSet* again = openFile(file);
    EXPECT_EQ(keysInListOrder(*again), std::vector<std::string>{"Notepad.exe"});
    EXPECT_EQ(again->toolSetLabel()->text(), "My Tools");
}

// A tool set kept in a folder named in Cyrillic or Chinese, named on the
// command line as the system gives it: it opens, its tool takes a macro of
// that folder through Browse, it saves there under a new name, the same
// file written another way opens no second window, and after a restart the
// recent files open it again.
TEST_F(MainWindowTest, AToolSetInAFolderNamedInAnyScriptOpensSavesAndReopens) {
    // Each folder name is a UTF-8 byte string, and the native path holds those bytes as the system
    // gives them.
    for (const std::string name :
         {"\xD0\x9D\xD0\xB0\xD0\xB1\xD0\xBE\xD1\x80\xD1\x8B", "CM CT \xE5\xB0\x88\xE6\xA1\x88"}) {
        SCOPED_TRACE(name);
        const std::string native = path(name);  // as the system names it
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(native)));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(sample("default.kst")),
                                QString::fromStdString(native + "/default.kst")));
        const std::string given = native + "/default.kst";
        // The arguments go through suiteTextOfArguments before start, as a command line would.
        const char* argv[] = {"VBHLVTSM", given.c_str()};
        start(vbfs::suiteTextOfArguments(2, argv));
        runActions();
        frmToolSet* w = mdi_->activeToolSet();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->caption(), QString::fromStdString(given));
        EXPECT_GT(w->list()->topLevelItemCount(), 0);

        // folder is the same place in suite text, the form names take inside the program; the
        // macro's path is built in that form.
        const std::string folder = vbfs::suiteTextFromNative(native);  // as the suite holds it
        const std::string macro = "\xD0\xA0\xD0\xB5\xD0\xB4\xD0\xB0\xD0\xBA\xD1\x82\xD0\xBE\xD1\x80.ksm";
        ASSERT_TRUE(QFile(QString::fromStdString(native + "/" + macro)).open(QIODevice::WriteOnly));
        const std::string program = folder + "/" + macro;
        // Browse in the tool dialog takes this queued answer as the chosen file.
        services_->openAnswers.push_back(program);
        w->setSelectedItem(w->list()->topLevelItem(0));
        services_->modalDrivers.push_back([](QDialog& d) {
            auto& dlg = static_cast<frmToolProps&>(d);
            dlg.cmdBrowseTool->click();
            dlg.cmdOK->click();
        });
        act("toolproperties");
        // The list shows the tool's file as the system names it.
        EXPECT_EQ(w->list()->findItems(vbfs::qtName(program), Qt::MatchExactly, 2).size(), 1);
        const std::string copy = folder + "/\xD0\x9A\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x8F.kst";
        services_->saveAnswers.push_back(copy);
        // Save As writes the set under a new name in the same folder, and the reread file keeps
        // the tool's path in suite text.
        ASSERT_TRUE(w->SaveToolSetAs());
        EXPECT_EQ(w->caption(), vbfs::qtName(copy));
        CVBHTools reread;
        ASSERT_TRUE(reread.Load(copy));
        EXPECT_EQ(reread.Item(automation::Variant(1))->FileName, program);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(native + "/\xD0\x9A\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x8F.kst")));

        const std::size_t windows = mdi_->toolSetWindows().size();
        // A path through ".." and "." to the same file finds the window already open, and no
        // window is added.
        EXPECT_EQ(openFile(folder + "/../" + name + "/./\xD0\x9A\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x8F.kst"), w);
        EXPECT_EQ(mdi_->toolSetWindows().size(), windows);

        ASSERT_TRUE(closeMain());
        start();
        ASSERT_FALSE(mdi_->recentMenu().captions().isEmpty());
        EXPECT_EQ(mdi_->recentMenu().captions().front(), QString::fromStdString(given));
        // Triggering the first recent entry queues the open of that path, which runActions carries
        // out.
        mdi_->recentMenu().item(0)->trigger();
        runActions();
        ASSERT_TRUE(mdi_->activeToolSet());
        EXPECT_EQ(mdi_->activeToolSet()->caption(), QString::fromStdString(given));
        ASSERT_TRUE(closeMain());
    }
}

// "a/../a/x.kst", "./x.kst" and the path from the root are one file: it
// opens in one window, whichever way it is named.
TEST_F(MainWindowTest, OneFileNamedSeveralWaysOpensOneWindow) {
    start();
    const std::string file = sample("default.kst");
    frmToolSet* w = openFile(file);
    ASSERT_TRUE(w);
    // The working folder is changed for the relative names and restored at the end. A failed
    // EXPECT does not stop the test, so the restore still runs.
    const QString before = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(folder() + "/samples"));
    for (const std::string& other : {folder() + "/samples/../samples/default.kst", std::string("./default.kst"),
                                     std::string("../samples/default.kst"), std::string("default.kst")}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(openFile(other), w);
        EXPECT_EQ(mdi_->toolSetWindows().size(), 1u);
    }
    QDir::setCurrent(before);
}

TEST_F(MainWindowTest, SavingWritesThePositionOrderWhateverTheSort) {
    start();
    const std::string file = sample("default.kst");
    frmToolSet* w = openFile(file);
    std::vector<std::string> before = keysInListOrder(*w);
    // Two sorts by description give descending order, which differs from position order for this
    // sample.
    w->sortByColumn(frmToolSet::ColDescription);
    w->sortByColumn(frmToolSet::ColDescription);  // descending
    ASSERT_NE(keysInListOrder(*w), before);
    act("save");
    CVBHTools reread;
    ASSERT_TRUE(reread.Load(file));
    std::vector<std::string> saved;
    for (int i = 1; i <= reread.Count(); ++i) saved.push_back(reread.Item(automation::Variant(i))->Description);
    // The file is saved in position order, not in the order the list shows.
    EXPECT_EQ(saved, before);
}

TEST_F(MainWindowTest, HelpNobodyEditedIsSavedByteForByte) {
    start();
    const std::string file = sample("default.kst");
    CVBHTools original;
    ASSERT_TRUE(original.Load(file));
    frmToolSet* w = openFile(file);
    // Open the tool dialog on every tool, look at the help and apply.
    for (int i = 0; i < w->list()->topLevelItemCount(); ++i) {
        w->setSelectedItem(w->list()->topLevelItem(i));
        services_->modalDrivers.push_back([](QDialog& d) {
            auto& dlg = static_cast<frmToolProps&>(d);
            dlg.sstAll->setCurrentIndex(2);
            // A trailing blank changes the command line, so OK applies an edit while the help box
            // on page 2 is only looked at. The help must then come back byte for byte.
            dlg.txtCommandLine->setText(dlg.txtCommandLine->text() + " ");
            dlg.cmdOK->click();
        });
        act("toolproperties");
    }
    act("save");
    CVBHTools reread;
    ASSERT_TRUE(reread.Load(file));
    for (int i = 1; i <= original.Count(); ++i)
        EXPECT_EQ(reread.Item(automation::Variant(i))->HelpString, original.Item(automation::Variant(i))->HelpString)
            << i;
}

TEST_F(MainWindowTest, AnEmptySetIsNotSaved) {
    start();
    frmToolSet* w = newSet();
    act("save");
    ASSERT_EQ(services_->messages.size(), 1u);
    // An empty set is refused before any file question is asked, and its caption stays.
    EXPECT_EQ(services_->messages[0].text, "The toolset must contain at least one tool before it can be saved");
    EXPECT_TRUE(services_->fileQuestions.empty());
    EXPECT_EQ(w->caption(), "Untitled 1");
}

TEST_F(MainWindowTest, ACancelledSaveAsKeepsTheCaptionAndAddsNoEmptyRecentFile) {
    start();
    frmToolSet* w = newSet();
    act("newtool");
    act("save");  // Save As is cancelled
    EXPECT_EQ(w->caption(), "Untitled 1");
    EXPECT_TRUE(w->model().isModified());
    EXPECT_EQ(mdi_->RecentFiles().Count(), 0);
    // Drag is off right after the cancelled save and comes back by itself within 6 seconds.
    EXPECT_FALSE(mTSM::DragAllowed());
    EXPECT_TRUE(QTest::qWaitFor([] { return mTSM::DragAllowed(); }, 6000));
}

TEST_F(MainWindowTest, AFailedSaveKeepsTheOldFileAndTheChangedMark) {
    start();
    const std::string file = sample("default.kst");
    const std::string before = readAll(file);
    frmToolSet* w = openFile(file);
    // A command line longer than the file's 16-bit length allows.
    w->model().tools()->Item(automation::Variant(1))->CommandLine = std::string(70000, 'x');
    w->model().setModified(true);
    act("save");
    ASSERT_EQ(services_->messages.size(), 1u);
    // The message starts with the fixed prefix and carries a reason after it. The set stays marked
    // changed, and the file keeps its old bytes.
    EXPECT_EQ(services_->messages[0].text.rfind("Error saving tool set: ", 0), 0u);
    EXPECT_GT(services_->messages[0].text.size(), std::string("Error saving tool set: ").size());
    EXPECT_TRUE(w->model().isModified());
    EXPECT_EQ(readAll(file), before);
}

TEST_F(MainWindowTest, RenameInPlaceMarksTheSetAndTakesAFreeName) {
    start();
    frmToolSet* w = openFile(sample("default.kst"));
    QTreeWidgetItem* second = w->list()->topLevelItem(1);
    const std::string firstName = w->list()->topLevelItem(0)->text(0).toStdString();
    // Renaming an item to a name already taken gives it a free one with "(1)" added ("Build"
    // becomes "Build(1)"). The tool and its image move to the new key.
    second->setText(0, QString::fromStdString(firstName));
    EXPECT_EQ(second->text(0).toStdString(), firstName + "(1)");
    EXPECT_TRUE(w->model().isModified());
    EXPECT_EQ(w->model().tools()->Item(automation::Variant(firstName + "(1)"))->Description, firstName + "(1)");
    EXPECT_FALSE(w->imageOf(second->text(0)).isNull());
}

// One way of answering the save questions: the answers in order, whether the program closes, and
// how many questions are asked.
struct CloseCase {
    const char* name;
    std::vector<int> answers;
    bool closes;
    int questions;
};

// Lets gtest print a case by its name.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class DirtyCloseTest : public TsmTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DirtyCloseTest, ClosingTheProgramAsksForEveryChangedWindow) {
    const CloseCase& c = GetParam();
    start();
    frmToolSet* a = newSet();
    act("newtool");
    frmToolSet* b = newSet();
    act("newtool");
    ASSERT_TRUE(a->model().isModified() && b->model().isModified());
    // answers feed the message boxes in order; the test expects the first question to name
    // Untitled 1, as a Yes/No/Cancel box.
    services_->answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(closeMain(), c.closes);
    ASSERT_EQ(static_cast<int>(services_->messages.size()), c.questions);
    EXPECT_EQ(services_->messages[0].text, "Save changes to Untitled 1");
    EXPECT_EQ(vbrt::msgbox::buttonsOf(services_->messages[0].style), vbrt::msgbox::kYesNoCancel);
    if (!c.closes) {
        EXPECT_EQ(mdi_->toolSetWindows().size(), 2u);
    }
}

// No to both closes after two questions. Cancel at either question stops the close and leaves both
// windows open.
INSTANTIATE_TEST_SUITE_P(Answers, DirtyCloseTest,
                         ::testing::Values(CloseCase{"NoToBoth", {vbrt::msgbox::kNo, vbrt::msgbox::kNo}, true, 2},
                                           CloseCase{"CancelFirst", {vbrt::msgbox::kCancel}, false, 1},
                                           CloseCase{
                                               "CancelSecond", {vbrt::msgbox::kNo, vbrt::msgbox::kCancel}, false, 2},
                                           // Yes on a set never saved opens Save As; cancelling it keeps the window.
                                           CloseCase{"YesThenCancelSaveAs", {vbrt::msgbox::kYes}, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ClosingOneChangedWindowAsksAndCancelKeepsIt) {
    start();
    frmToolSet* w = newSet();
    act("newtool");
    services_->answers = {vbrt::msgbox::kCancel};
    // close() returns false when the question is cancelled; answering No closes without saving.
    EXPECT_FALSE(mdi_->subWindowOf(w)->close());
    EXPECT_EQ(mdi_->toolSetWindows().size(), 1u);
    services_->answers = {vbrt::msgbox::kNo};
    EXPECT_TRUE(mdi_->subWindowOf(w)->close());
    runActions();
    EXPECT_TRUE(mdi_->toolSetWindows().empty());
}

TEST_F(MainWindowTest, RecentFilesLastAcrossRestartsAndFillEveryFileMenu) {
    start();
    EXPECT_TRUE(mdi_->recentMenu().captions().isEmpty());
    const std::string one = sample("default.kst"), two = sample("events.kst");
    openFile(one);
    openFile(two);
    EXPECT_EQ(mdi_->recentMenu().captions(),
              QStringList({QString::fromStdString(two), QString::fromStdString(one), "-"}));
    // The tool set window's File menu shows the same entries as the main window's.
    EXPECT_EQ(mdi_->activeToolSet()->recentMenu().captions(), mdi_->recentMenu().captions());
    ASSERT_TRUE(closeMain());
    // The list is written on closing: the newest as Recent File 1, with a Max Count of "4".
    EXPECT_EQ(profile::GetSetting(tsm::kSettingsApp, "FileList", "Recent File 1"), two);
    EXPECT_EQ(profile::GetSetting(tsm::kSettingsApp, "FileList", "Max Count"), "4");

    start();
    EXPECT_EQ(mdi_->recentMenu().captions(),
              QStringList({QString::fromStdString(two), QString::fromStdString(one), "-"}));
    // Entry 1 is one; triggering it queues its open, which runActions carries out.
    mdi_->recentMenu().item(1)->trigger();
    runActions();
    ASSERT_TRUE(mdi_->activeToolSet());
    EXPECT_EQ(mdi_->activeToolSet()->caption().toStdString(), one);
}

TEST_F(MainWindowTest, DeleteAsksWithTheNameOrTheCountAndClosesTheGaps) {
    start();
    frmToolSet* w = openFile(sample("default.kst"));
    const int n = w->list()->topLevelItemCount();
    ASSERT_GE(n, 4);
    // The third tool's name is what the question for a single item quotes.
    const std::string third = w->list()->topLevelItem(2)->text(0).toStdString();
    w->DeselectAll();
    w->list()->topLevelItem(2)->setSelected(true);
    w->setSelectedItem(w->list()->topLevelItem(2));
    // No keeps the list as it is. The second delete, with no answer queued, removes the tool.
    services_->answers = {vbrt::msgbox::kNo};
    act("delete");
    EXPECT_EQ(services_->messages.back().text, "Do you want to delete '" + third + "'?");
    EXPECT_EQ(w->list()->topLevelItemCount(), n);
    act("delete");
    EXPECT_EQ(w->list()->topLevelItemCount(), n - 1);
    // Positions close up after the delete, reading 001, 002 and so on with no gap.
    for (int i = 0; i < n - 1; ++i)
        EXPECT_EQ(w->list()->topLevelItem(i)->text(1), QString("%1").arg(i + 1, 3, 10, QChar('0')));
    EXPECT_TRUE(w->model().isModified());

    w->list()->topLevelItem(0)->setSelected(true);
    w->list()->topLevelItem(1)->setSelected(true);
    services_->answers = {vbrt::msgbox::kNo};
    act("delete");
    // With several items selected, the question gives their count instead of a name.
    EXPECT_EQ(services_->messages.back().text, "Do you want to delete the 2 items selected?");
    const std::size_t asked = services_->messages.size();
    // silentdelete removes the two tools without a question, leaving n minus 3.
    act("silentdelete");
    EXPECT_EQ(services_->messages.size(), asked);
    EXPECT_EQ(w->list()->topLevelItemCount(), n - 3);
}

TEST_F(MainWindowTest, CommandsThatNeedAToolAreOffForAnEmptyList) {
    start();
    frmToolSet* w = newSet();
    const frmToolSet::EditMenu& edit = w->editActions();
    // These commands act on a selected tool, so they are off while the list is empty and on once a
    // tool is added.
    const std::vector<QAction*> needATool{edit.toolProperties, edit.cut, edit.copy, edit.del};
    for (QAction* a : needATool) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(w->viewActions().toolHelp->isEnabled());
    EXPECT_FALSE(edit.paste->isEnabled());  // nothing to paste
    for (const char* key : {"cut", "copy", "delete", "toolproperties", "paste"})
        EXPECT_FALSE(mdi_->toolButton(key)->isEnabled()) << key;
    // Commands that act on the set itself stay on even when it is empty.
    for (const char* key : {"save", "newtool", "print", "properties", "list", "details"})
        EXPECT_TRUE(mdi_->toolButton(key)->isEnabled()) << key;
    act("newtool");
    for (QAction* a : needATool) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(mdi_->toolButton("cut")->isEnabled());
}

TEST_F(MainWindowTest, ToolHelpPopsUpCaptionedWithTheToolsName) {
    start();
    frmToolSet* w = openFile(sample("default.kst"));
    w->setSelectedItem(w->list()->topLevelItem(0));
    w->viewActions().toolHelp->trigger();
    QApplication::processEvents();
    frmToolHelp* popup = w->findChild<frmToolHelp*>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->windowTitle().toStdString(), "Help For Tool Set Manager");
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->helpBox()->toPlainText().startsWith("Tool Set Manager opens"));
    const QRect screen = popup->screen()->geometry();
    // The popup's frame must end within its screen, with one pixel of slack on the right and at
    // the bottom.
    EXPECT_LE(popup->frameGeometry().right(), screen.right() + 1);
    EXPECT_LE(popup->frameGeometry().bottom(), screen.bottom() + 1);
}

TEST_F(MainWindowTest, HeaderClicksSortAndFlip) {
    start();
    frmToolSet* w = openFile(sample("default.kst"));
    std::vector<std::string> byPosition = keysInListOrder(*w);
    // Emitting sectionClicked on the position column, which is already sorted ascending, flips it
    // to descending. Switching to the list view brings back position order.
    w->list()->header()->sectionClicked(frmToolSet::ColPosition);
    std::vector<std::string> reversed(byPosition.rbegin(), byPosition.rend());
    EXPECT_EQ(keysInListOrder(*w), reversed);
    act("list");
    EXPECT_EQ(keysInListOrder(*w), byPosition);
}

TEST_F(MainWindowTest, NextAndPriorInTheToolDialogWrapAround) {
    start();
    frmToolSet* w = openFile(sample("default.kst"));
    const int n = w->list()->topLevelItemCount();
    w->setSelectedItem(w->list()->topLevelItem(n - 1));
    services_->modalDrivers.push_back([&](QDialog& d) {
        auto& dlg = static_cast<frmToolProps&>(d);
        // From the last tool, Next wraps to the first and shows its name in status panel 2; Prior
        // wraps back to the last.
        dlg.cmdNext->click();
        EXPECT_EQ(dlg.Tool()->Description, w->list()->topLevelItem(0)->text(0).toStdString());
        EXPECT_EQ(mdi_->statusPanel(2)->text(), w->list()->topLevelItem(0)->text(0));
        dlg.cmdPrior->click();
        EXPECT_EQ(dlg.Tool()->Description, w->list()->topLevelItem(n - 1)->text(0).toStdString());
        dlg.cmdCancel->click();
    });
    act("toolproperties");
    EXPECT_EQ(services_->modalShown, std::vector<std::string>{"frmToolProps"});
    // Cancel empties the status panel and leaves the set unchanged.
    EXPECT_TRUE(mdi_->statusPanel(2)->text().isEmpty());
    EXPECT_FALSE(w->model().isModified());
}

TEST_F(MainWindowTest, RenameThroughTheToolDialogRekeysTheListItem) {
    start();
    frmToolSet* w = openFile(sample("default.kst"));
    w->setSelectedItem(w->list()->topLevelItem(0));
    const std::string secondName = w->list()->topLevelItem(1)->text(0).toStdString();
    services_->modalDrivers.push_back([&](QDialog& d) {
        auto& dlg = static_cast<frmToolProps&>(d);
        dlg.txtDescription->setText(QString::fromStdString(secondName));
        dlg.cmdOK->click();
        // After OK, the description field already shows the free name.
        EXPECT_EQ(dlg.txtDescription->text().toStdString(), secondName + "(1)");
    });
    act("toolproperties");
    EXPECT_EQ(w->list()->topLevelItem(0)->text(0).toStdString(), secondName + "(1)");
    EXPECT_TRUE(w->model().isModified());
    EXPECT_FALSE(w->imageOf(QString::fromStdString(secondName + "(1)")).isNull());
}

TEST_F(MainWindowTest, ToolSetDialogFlagTurnsOnlyBitOne) {
    start();
    frmToolSet* w = newSet();
    // Hide starts unchecked while bit value 1 is set. One click clears that bit only: 1|4 = 5
    // becomes 4.
    w->model().tools()->setFLAGS(1 | 4);
    services_->modalDrivers.push_back([](QDialog& d) {
        auto& dlg = static_cast<frmTSProps&>(d);
        EXPECT_FALSE(dlg.chkHide->isChecked());
        dlg.chkHide->click();
        dlg.cmdOK->click();
    });
    act("properties");
    EXPECT_EQ(w->model().tools()->FLAGS(), 4);
    EXPECT_TRUE(w->model().isModified());
    w->model().setModified(false);
    // With no driver queued the dialog is cancelled, so the flags and the changed mark stay as
    // they were.
    act("properties");  // cancelled: nothing written
    EXPECT_EQ(w->model().tools()->FLAGS(), 4);
    EXPECT_FALSE(w->model().isModified());
}

}  // namespace

namespace {

TEST_F(MainWindowTest, AboutBoxAndHelpFromTheHelpMenu) {
    start();
    services_->modalDrivers.push_back([](QDialog& d) {
        auto& about = static_cast<frmAbout&>(d);
        EXPECT_EQ(about.windowTitle(), "About VB Halvornex Tool Set Manager");
        // The application-name label includes the version and build number as shown.
        EXPECT_EQ(about.lblAppName->text(), "VB Halvornex Tool Set Manager   5.0  Build 1");
        EXPECT_FALSE(about.lblCopyright->text().isEmpty());
    });
    mdi_->showAbout();
    EXPECT_EQ(services_->modalShown, std::vector<std::string>{"frmAbout"});
    mdi_->showHelp(0);
    mdi_->showHelp(1);
    // The help files are the program's own, in its folder.
    std::vector<std::pair<std::string, int>> shown;
    for (const auto& help : services_->helpShown) {
        shown.emplace_back(help.file, help.context);
        EXPECT_EQ(help.title, tsm::kTitle);
    }
    // Each help request names a file in the program's folder with context 0, and carries the
    // program's title.
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, int>>{{path("VBHLVTSM.HLP"), 0}, {path("VBHLV5.HLP"), 0}}));
}

}  // namespace
