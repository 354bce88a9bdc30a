// Every way to the tool set manager's help: the Help menus and buttons, and
// F1 in each of its windows, with the page and anchor each must open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "testsupport/help_places.h"
#include "ToolSetManager/frmAbout.h"
#include "ToolSetManager/frmFileButton.h"
#include "ToolSetManager/frmToolProps.h"
#include "ToolSetManager/frmTSProps.h"
#include "ToolSetManager/frmToolSet.h"
#include "ToolSetManager/RTFPrinter.h"
#include "ToolSetManager/tests/tsm_fixture.h"
#include "common/vbhtoolhelp/frmToolHelp.h"
#include "testsupport/accessibility_check.h"

namespace {

// Matches the caption exactly, ampersand included; nullptr when no entry matches.
QAction* menuEntry(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// Looks only at menus on the bar whose caption is exactly "&Help".
QMenu* helpMenuOf(QMenuBar* bar) {
    for (QAction* a : bar->actions())
        if (a->menu() && a->text() == "&Help") return a->menu();
    return nullptr;
}

// F1 pressed where the user's focus would be: the window's focused control,
// else the window itself.
void pressF1(QWidget& window) {
    // The key goes where a real press would land, so a shortcut set on a focused child is tested
    // as well as one on the window.
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(target, Qt::Key_F1);
}

class TsmHelpTest : public TsmTest {};

// Each case clears helpShown, takes one way into help and expects exactly one place: the page and
// anchor listed with it.
TEST_F(TsmHelpTest, EveryHelpEntryOpensItsPageAndAnchor) {
    MDI& mdi = start();
    frmToolSet* set = openFile(sample("default.kst"));
    ASSERT_TRUE(set);
    // A tool is selected so the tool-help case has one to show.
    set->setSelectedItem(set->list()->topLevelItem(0));
    // Queues a driver for the next modal dialog and then opens it. The driver runs inside the
    // dialog's loop, acts, and rejects, so control returns to the test.
    auto inModal = [this](std::function<void()> open, std::function<void(QDialog&)> inside) {
        services_->modalDrivers.push_back([inside](QDialog& d) {
            inside(d);
            d.reject();
        });
        open();
    };
    // entry names the case in the trace, act performs it, and opens is the single page and anchor
    // expected.
    const struct {
        const char* entry;
        std::function<void()> act;
        const char* opens;
    } cases[] = {
        {"main window: Help > Tool Set Manager...",
         [&] { menuEntry(helpMenuOf(mdi.menuBar()), "&Tool Set Manager...")->trigger(); }, "tsm/index.html"},
        {"main window: Help > VB Halvornex...",
         [&] { menuEntry(helpMenuOf(mdi.menuBar()), "&VB Halvornex...")->trigger(); }, "addin/index.html"},
        {"main window: F1", [&] { QTest::keyClick(&mdi, Qt::Key_F1); }, "tsm/index.html#main-window"},
        {"tool set: Help > Tool Set Manager...", [&] { menuEntry(set->menuHelp(), "&Tool Set Manager...")->trigger(); },
         "tsm/index.html"},
        {"tool set: Help > VB Halvornex...", [&] { menuEntry(set->menuHelp(), "&VB Halvornex...")->trigger(); },
         "addin/index.html"},
        {"tool set: F1 on its list", [&] { QTest::keyClick(set->list(), Qt::Key_F1); },
         "tsm/toolset.html#toolset-window"},
        {"tool properties: F1", [&] { inModal([&] { set->NewTool(); }, [](QDialog& d) { pressF1(d); }); },
         "tsm/tool.html#tool-properties"},
        {"button image: Help",
         [&] {
             inModal([&] { set->NewTool(); },
                     [this](QDialog& d) {
                         // push_front puts the picker's driver first in the queue, so the picker,
                         // which opens while the tool dialog's driver is still running, takes it
                         // next.
                         services_->modalDrivers.push_front([](QDialog& picker) {
                             // The driver receives the picker only as a QDialog; the cast reaches
                             // its Help button.
                             QTest::mouseClick(static_cast<frmFileButton&>(picker).cmdHelp, Qt::LeftButton);
                             picker.reject();
                         });
                         // Browse on the tool dialog opens the picker as a modal dialog.
                         QTest::mouseClick(static_cast<frmToolProps&>(d).cmdBrowseImage, Qt::LeftButton);
                     });
         },
         "tsm/dialogs.html#button-image"},
        {"button image: F1",
         [&] {
             inModal([&] { set->NewTool(); },
                     [this](QDialog& d) {
                         services_->modalDrivers.push_front([](QDialog& picker) {
                             pressF1(picker);
                             picker.reject();
                         });
                         QTest::mouseClick(static_cast<frmToolProps&>(d).cmdBrowseImage, Qt::LeftButton);
                     });
         },
         "tsm/dialogs.html#button-image"},
        {"tool set properties: F1", [&] { inModal([&] { set->EditToolSetProperties(); }, pressF1); },
         "tsm/dialogs.html#toolset-properties"},
        {"about: Help",
         [&] {
             // In the About box, the Help button opens the index page while F1 opens the box's own
             // anchor.
             inModal([&] { mdi.showAbout(); },
                     [](QDialog& d) {
                         for (QPushButton* b : d.findChildren<QPushButton*>())
                             if (b->text() == "&Help") QTest::mouseClick(b, Qt::LeftButton);
                     });
         },
         "tsm/index.html"},
        {"about: F1", [&] { inModal([&] { mdi.showAbout(); }, pressF1); }, "tsm/dialogs.html#about"},
        {"print preview: F1", [&] { inModal([&] { act("print"); }, pressF1); }, "tsm/toolset.html#report"},
        {"tool help: F1",
         [&] {
             // Tool help is not modal. Events are processed after the trigger so the popup exists,
             // and it is then found as a child of the set's window.
             set->viewActions().toolHelp->trigger();
             QApplication::processEvents();
             frmToolHelp* popup = set->findChild<frmToolHelp*>();
             ASSERT_TRUE(popup);
             pressF1(*popup);
             // Closed so the next case starts without it.
             popup->close();
         },
         "tsm/dialogs.html#tool-help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        services_->helpShown.clear();
        c.act();
        // Exactly one place must open: a way in that opens none, or two, fails.
        EXPECT_EQ(testsupport::helpPlaces(*services_), std::vector<std::string>{c.opens});
    }
}

// The page F1 opens from a tool set's window describes it as it stands:
// titled with the file's path, and the columns of its details view in order.
TEST_F(TsmHelpTest, TheToolSetPageNamesTheWindowsTitleAndColumns) {
    start();
    const std::string file = sample("default.kst");
    frmToolSet* set = openFile(file);
    ASSERT_TRUE(set);
    // The title is the file's path exactly as given to openFile.
    EXPECT_EQ(set->windowTitle().toStdString(), file);
    services_->helpShown.clear();
    QTest::keyClick(set->list(), Qt::Key_F1);
    ASSERT_EQ(services_->helpShown.size(), 1u);
    // helpText returns the text found at the shown file and context.
    const std::string help = testsupport::helpText(services_->helpShown[0].file, services_->helpShown[0].context);
    EXPECT_NE(help.find("titled with the path of its file"), std::string::npos) << help;
    // Each header is searched from where the one before it was found, so the help must name the
    // columns in the list's order. Headers found at 40 and then 90 pass; a header found only at 30
    // fails.
    std::size_t at = 0;
    for (int c = 0; c < set->list()->columnCount(); ++c) {
        const std::string header = set->list()->headerItem()->text(c).toStdString();
        at = help.find(header, at);
        ASSERT_NE(at, std::string::npos) << header << " is not named after the column before it:\n" << help;
    }
}

}  // namespace

namespace {

// Each window of the tool set manager as a screen reader or a test client
// sees it: every control it can act on has a name, every button a Press.
TEST_F(TsmHelpTest, EveryWindowsControlsHaveNamesAndButtonsPress) {
    // The main window, with a set open, is checked first. Each dialog is then built alone and
    // checked without being shown.
    MDI& mdi = start();
    frmToolSet* set = openFile(sample("default.kst"));
    ASSERT_TRUE(set);
    // accessibilityFaults gives one text per fault; an empty list means every control passed.
    EXPECT_EQ(testsupport::accessibilityFaults(mdi), std::vector<std::string>{});
    const struct {
        const char* window;
        std::function<std::unique_ptr<QWidget>()> make;
    } cases[] = {
        {"tool properties", [] { return std::make_unique<frmToolProps>(); }},
        {"tool set properties", [] { return std::make_unique<frmTSProps>(); }},
        {"button image", [] { return std::make_unique<frmFileButton>(); }},
        {"about", [] { return std::make_unique<frmAbout>(); }},
        {"printing", [] { return std::make_unique<frmRTF>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<QWidget> window = c.make();
        EXPECT_EQ(testsupport::accessibilityFaults(*window), std::vector<std::string>{});
    }
}

}  // namespace
