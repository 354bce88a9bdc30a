// The window: controls, column sorting as text, the minimum size and the
// layout, unloading and showing again, and the tool box's "Where Used" tool.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include "UseTrace/AddInMain.h"
#include "UseTrace/tests/usetrace_fixture.h"
#include "testsupport/accessibility_check.h"
#include "testsupport/help_places.h"

using usetrace_test::ShellSandbox;

namespace {

class Window : public ::testing::Test {
protected:
    ShellSandbox shell;
    void SetUp() override {
        shell.selectText("mMain", 30, "gCount");
        ASSERT_TRUE(shell.connectBrowser());
        ASSERT_TRUE(shell.form());
        ASSERT_EQ(shell.takeMessages(), std::vector<std::string>{});
    }
    std::vector<std::string> column(int c) {
        std::vector<std::string> out;
        for (const auto& row : shell.rows()) out.push_back(row[static_cast<std::size_t>(c)]);
        return out;
    }
    void clickHeader(int section) {
        QHeaderView* header = shell.form()->references()->header();
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
};

TEST_F(Window, ControlsCarryTheirNamesCaptionsAndColumns) {
    usetrace::frmAddIn* f = shell.form();
    EXPECT_EQ(f->objectName(), "frmAddIn");
    EXPECT_EQ(f->windowTitle(), "Where Used Browser");
    // Owned by the IDE's main window, it stays in front of it.
    EXPECT_EQ(f->parentWidget(), shell.window.get());
    EXPECT_TRUE(f->isWindow());
    ASSERT_TRUE(f->windowHandle());
    EXPECT_EQ(f->windowHandle()->transientParent(), shell.window->windowHandle());
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    const std::pair<const char*, const char*> buttons[] = {{"cmdDeclaration", "Go To Declaration"},
                                                           {"cmdReference", "Go To Reference"},
                                                           {"cmdNew", "Get New Selection"},
                                                           {"cmdClose", "Close"}};
    for (const auto& [name, caption] : buttons) {
        auto* b = f->findChild<QPushButton*>(name);
        ASSERT_TRUE(b) << name;
        EXPECT_EQ(b->text().toStdString(), caption);
    }
    ASSERT_TRUE(f->findChild<QLabel*>("lblDataElement"));
    ASSERT_TRUE(f->findChild<QPlainTextEdit*>("txtDataElementInfo"));
    QTreeWidget* list = f->findChild<QTreeWidget*>("lvwReferences");
    ASSERT_TRUE(list);
    QStringList headers;
    for (int c = 0; c < list->columnCount(); ++c) headers << list->headerItem()->text(c);
    EXPECT_EQ(headers,
              (QStringList{"Used As", "Use", "Procedure", "Component", "Line Number", "Line Reference Count"}));
    EXPECT_EQ(shell.label(), "gCount");
}

// The page F1 opens describes the list as the window shows it: its columns
// in order, and what the "Use" column says of each line.
TEST_F(Window, ItsHelpNamesTheColumnsInOrderAndTheUseTexts) {
    QTest::keyClick(shell.form()->references(), Qt::Key_F1);
    ASSERT_FALSE(shell.dialogs->helpShown.empty());
    const testsupport::RecordingDialogService::Help& asked = shell.dialogs->helpShown.back();
    const std::string help = testsupport::helpText(asked.file, asked.context);
    ASSERT_FALSE(help.empty());
    QTreeWidget* list = shell.form()->references();
    std::size_t at = 0;
    for (int c = 0; c < list->columnCount(); ++c) {
        const std::string header = list->headerItem()->text(c).toStdString();
        at = help.find(header, at);
        ASSERT_NE(at, std::string::npos) << header << " is not named after the column before it:\n" << help;
    }
    for (const char* use : {"referenced", "modified", "modified and referenced"})
        EXPECT_NE(help.find(std::string("\"") + use + "\""), std::string::npos) << use;
    for (const auto& row : shell.rows())
        EXPECT_NE(help.find("\"" + row[usetrace::frmAddIn::colUse] + "\""), std::string::npos)
            << row[usetrace::frmAddIn::colUse];
}

// The description is the browser's: the user reads it and Tab moves on from
// it to the buttons and the list, typing nothing into it; the list is named
// for a screen reader, and Escape closes the window.
TEST_F(Window, TabLeavesTheDescriptionUntouchedAndGoesOnToTheButtonsAndTheList) {
    usetrace::frmAddIn* f = shell.form();
    auto* description = f->findChild<QPlainTextEdit*>("txtDataElementInfo");
    ASSERT_TRUE(description);
    EXPECT_TRUE(description->isReadOnly());
    const QString text = description->toPlainText();
    ASSERT_TRUE(text.contains("Defined In")) << text.toStdString();
    QApplication::setActiveWindow(f);
    description->setFocus();
    std::vector<std::string> reached;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        reached.push_back(iface->text(QAccessible::Name).toStdString());
    }
    EXPECT_EQ(reached, (std::vector<std::string>{"Go To Declaration", "Go To Reference", "Get New Selection", "Close",
                                                 "References", "Description"}));
    EXPECT_EQ(description->toPlainText(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Window, ColumnClicksSortAsTextAndReverse) {
    // The key starts at "Used As": the first click on another column keeps
    // the direction.
    clickHeader(4);
    EXPECT_EQ(column(4), (std::vector<std::string>{"31", "32", "34", "47", "5"}));
    EXPECT_FALSE(shell.form()->sortedDescending());
    clickHeader(4);
    EXPECT_EQ(column(4), (std::vector<std::string>{"5", "47", "34", "32", "31"}));
    EXPECT_TRUE(shell.form()->sortedDescending());
    EXPECT_EQ(shell.form()->LastSortKey, 4);
    // Another column in the current direction, then reversed.
    clickHeader(2);
    EXPECT_EQ(column(2), (std::vector<std::string>{"Fill", "Fill", "Fill", "cmdGo_Click", "(declarations)"}));
    clickHeader(2);
    EXPECT_EQ(column(2), (std::vector<std::string>{"(declarations)", "cmdGo_Click", "Fill", "Fill", "Fill"}));
    // A new trace lists in the order chosen.
    shell.selectText("mMain", 25, "i");
    shell.click("cmdNew");
    EXPECT_EQ(column(4), (std::vector<std::string>{"26", "28", "30"}));
    EXPECT_EQ(column(2), (std::vector<std::string>{"Fill", "Fill", "Fill"}));
}

// A client that cannot click by position presses a column header through
// the window's accessibility tree, and the list sorts as by a click.
TEST_F(Window, ColumnHeadersArePressedThroughTheAccessibilityTree) {
    usetrace::frmAddIn* f = shell.form();
    auto header = [&](const char* name) {
        return testsupport::findAccessible(*f, QAccessible::ColumnHeader, QString::fromUtf8(name));
    };
    for (const char* name : {"Used As", "Use", "Procedure", "Component", "Line Number", "Line Reference Count"}) {
        QAccessibleInterface* cell = header(name);
        ASSERT_TRUE(cell) << name;
        ASSERT_TRUE(cell->actionInterface()) << name;
        EXPECT_EQ(cell->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()})
            << name;
        EXPECT_EQ(cell->parent()->role(), QAccessible::Tree) << name;
        EXPECT_TRUE(f->references()
                        ->header()
                        ->geometry()
                        .translated(f->references()->mapToGlobal(QPoint()))
                        .intersects(cell->rect()))
            << name;
    }
    const struct {
        const char* pressed;
        int column;
        std::vector<std::string> sorted;
        bool descending;
    } presses[] = {
        {"Line Number", 4, {"31", "32", "34", "47", "5"}, false},
        {"Line Number", 4, {"5", "47", "34", "32", "31"}, true},
        {"Procedure", 2, {"Fill", "Fill", "Fill", "cmdGo_Click", "(declarations)"}, true},
        {"Procedure", 2, {"(declarations)", "cmdGo_Click", "Fill", "Fill", "Fill"}, false},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.pressed);
        header(p.pressed)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(column(p.column), p.sorted);
        EXPECT_EQ(f->sortedDescending(), p.descending);
        EXPECT_EQ(f->LastSortKey, p.column);
    }
    // The rows are still there for a client to read, below the headers.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f->references());
    ASSERT_EQ(list->childCount(), 6 * 6);
    EXPECT_EQ(list->child(6 + 2)->text(QAccessible::Name), "(declarations)");
    EXPECT_EQ(list->indexOfChild(list->child(6 + 2)), 6 + 2);
    EXPECT_EQ(list->indexOfChild(header("Use")), 1);
    ASSERT_TRUE(list->tableInterface());
    EXPECT_EQ(list->tableInterface()->rowCount(), 5);
    list->child(6 * 2 + 4)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(f->references()->currentItem(), f->references()->topLevelItem(1));
}

TEST(WindowSort, TheFirstClickOnUsedAsReverses) {
    ShellSandbox shell;
    shell.selectText("mMain", 25, "i");
    shell.connectBrowser();
    QHeaderView* header = shell.form()->references()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_TRUE(shell.form()->sortedDescending());
    EXPECT_EQ(shell.form()->LastSortKey, 0);
}

TEST_F(Window, TheWindowKeepsItsMinimumSizeAndLaysOutItsControls) {
    usetrace::frmAddIn* f = shell.form();
    struct Case {
        QSize asked, got;
    };
    // 15 twips to a pixel: the minimum is 8400 x 5040 twips.
    const Case cases[] = {{{333, 200}, {560, 336}}, {{900, 500}, {900, 500}}, {{600, 300}, {600, 336}}};
    for (const Case& c : cases) {
        f->resize(c.asked);
        QApplication::processEvents();
        EXPECT_EQ(f->size(), c.got);
        const int w = c.got.width(), h = c.got.height();
        auto* close = f->findChild<QPushButton*>("cmdClose");
        EXPECT_EQ(close->x(), w - 100 - 16);
        for (const char* b : {"cmdDeclaration", "cmdReference", "cmdNew"})
            EXPECT_EQ(f->findChild<QPushButton*>(b)->x(), close->x()) << b;
        EXPECT_EQ(f->findChild<QLabel*>("lblDataElement")->width(), close->x() - 24);
        EXPECT_EQ(f->references()->geometry(), QRect(16, 114, close->x() - 24, h - 130));
    }
    EXPECT_EQ(f->minimumSize(), QSize(560, 336));
    f->showMinimized();
    QApplication::processEvents();
    f->showNormal();
}

TEST_F(Window, ColumnsFitTheirHeadersAndTextsAndWidenWithTheWindow) {
    usetrace::frmAddIn* f = shell.form();
    QTreeWidget* list = f->references();
    // A row of each kind of use, "modified and referenced" the longest.
    ASSERT_EQ(column(1)[1], "modified and referenced");
    auto total = [&] {
        int sum = 0;
        for (int c = 0; c < list->columnCount(); ++c) sum += list->columnWidth(c);
        return sum;
    };
    int before = 0;
    for (const QSize size : {QSize(573, 315), QSize(900, 500)}) {
        SCOPED_TRACE(size.width());
        f->resize(size);
        QApplication::processEvents();
        for (int c = 0; c < list->columnCount(); ++c) {
            SCOPED_TRACE(list->headerItem()->text(c).toStdString());
            EXPECT_GE(list->columnWidth(c), list->header()->sectionSizeHint(c));
            EXPECT_GE(list->columnWidth(c), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c));
        }
        EXPECT_GE(total(), list->viewport()->width());
        EXPECT_GT(total(), before);
        before = total();
    }
}

TEST_F(Window, CloseUnloadsAndTheNextShowTracesAgain) {
    shell.click("cmdClose");
    EXPECT_FALSE(shell.form()->isVisible());
    EXPECT_EQ(shell.rows().size(), 0u);
    // Shown again by another add-in: loaded again with a fresh trace.
    shell.selectText("mMain", 25, "i");
    shell.browser()->call("Show");
    EXPECT_TRUE(shell.form()->isVisible());
    EXPECT_EQ(shell.label(), "i");
    EXPECT_EQ(shell.rows().size(), 3u);
    // Hidden, it keeps its list; shown again, it does not trace.
    shell.browser()->call("Hide");
    EXPECT_FALSE(shell.form()->isVisible());
    shell.selectText("mMain", 30, "gCount");
    shell.browser()->call("Show");
    EXPECT_EQ(shell.label(), "i");
    // The close box unloads as Close does; the window keeps its fields.
    shell.form()->close();
    EXPECT_FALSE(shell.form()->isVisible());
    EXPECT_EQ(shell.form()->VBInstance, shell.vbe);
    EXPECT_TRUE(shell.form()->DataElement());
    shell.browser()->call("Show");
    EXPECT_EQ(shell.label(), "gCount");
    EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
}

TEST(ToolBox, TheWhereUsedToolConnectsTheBrowserThenShowsIt) {
    ShellSandbox shell;
    shell.selectText("mMain", 30, "gCount");
    QWidget* tool = nullptr;
    for (QWidget* w : shell.window->findChildren<QWidget*>())
        if (w->toolTip() == "Where Used" && w->isVisible()) tool = w;
    ASSERT_TRUE(tool) << "the tool box shows the sample set's Where Used tool";
    auto addIn = shell.vbe->Addins()->Item(automation::Variant("UseTrace.Connect"));
    ASSERT_FALSE(addIn->Connect());
    QTest::mouseClick(tool, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(addIn->Connect());
    ASSERT_TRUE(shell.form());
    EXPECT_TRUE(shell.form()->isVisible());
    EXPECT_EQ(shell.label(), "gCount");
    // Clicked while the window is open: the name now at the cursor.
    shell.selectText("mMain", 25, "i");
    QTest::mouseClick(tool, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(shell.form()->isVisible());
    EXPECT_EQ(shell.label(), "i");
    EXPECT_EQ(shell.rows().size(), 3u);
    shell.form()->close();
    ASSERT_FALSE(shell.form()->isVisible());
    shell.selectText("mMain", 30, "gCount");
    QTest::mouseClick(tool, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(shell.form()->isVisible());
    EXPECT_EQ(shell.label(), "gCount");
    EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
}

TEST(Disconnection, UnloadsAndDropsTheWindow) {
    ShellSandbox shell;
    shell.selectText("mMain", 30, "gCount");
    auto browser = shell.connectBrowser();
    ASSERT_TRUE(browser->window());
    ASSERT_TRUE(usetrace::AddInMain::MacroHelp);
    ASSERT_TRUE(usetrace::AddInMain::Parser);
    shell.vbe->Addins()->Item(automation::Variant("UseTrace.Connect"))->setConnect(false);
    EXPECT_EQ(browser->window(), nullptr);
    EXPECT_FALSE(usetrace::AddInMain::MacroHelp);
    EXPECT_FALSE(usetrace::AddInMain::Parser);
}

}  // namespace

namespace {

// The keys start on the list of uses, the first in the Tab order, and a
// screen reader reads the row they stand on whole; asked for again while it
// is open (the tool box's "Where Used"), the browser, a tool window of the
// IDE's, takes the keys back onto its list.
TEST_F(Window, TheKeysStartOnTheListWhoseRowsAreReadWhole) {
    usetrace::frmAddIn* f = shell.form();
    QTreeWidget* list = f->references();
    EXPECT_EQ(f->windowType(), Qt::Tool);
    EXPECT_EQ(f->parentWidget(), shell.window.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == f; }, 2000));
    EXPECT_EQ(QApplication::focusWidget(), list);

    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(list->currentItem());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    ASSERT_TRUE(iface);
    // The cell of the current row where the keys stand, which the list
    // tells a screen reader has the focus.
    ASSERT_TRUE(iface->tableInterface());
    QTreeWidgetItem* row = list->currentItem();
    EXPECT_EQ(list->currentColumn(), 0);
    QAccessibleInterface* cell = iface->tableInterface()->cellAt(list->indexOfTopLevelItem(row), 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(QAccessible::Name), row->text(0) + ", Use " + row->text(1) + ", Procedure " + row->text(2) +
                                                 ", Component " + row->text(3) + ", Line Number " + row->text(4) +
                                                 ", Line Reference Count " + row->text(5));

    // The user goes back to the code, then asks for the browser again.
    shell.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == shell.window.get(); }, 2000));
    shell.selectText("mMain", 25, "i");
    shell.browser()->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == f; }, 2000));
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(shell.label(), "i");
}

}  // namespace
