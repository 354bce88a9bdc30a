// "Go To Reference" and "Go To Declaration" through the shell: what the code
// window or the form designer selects afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include "UseTrace/tests/usetrace_fixture.h"
#include "vbrt/cp1252.h"

using usetrace_test::ShellSandbox;

namespace {

struct Selection {
    int sl, sc, el, ec;
    bool operator==(const Selection&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Selection& s) {
    return os << s.sl << "," << s.sc << " - " << s.el << "," << s.ec;
}

class Navigate : public ::testing::Test {
protected:
    ShellSandbox shell;
    void SetUp() override {
        ASSERT_TRUE(shell.connectBrowser());
        shell.takeMessages();
    }
    void trace(const char* component, int line, const char* text) {
        shell.selectText(component, line, text);
        shell.click("cmdNew");
        ASSERT_EQ(shell.takeMessages(), std::vector<std::string>{});
    }
    // Selects the row of a component (as the library names it) and parser
    // line.
    bool selectRow(const std::string& component, const std::string& line) {
        QTreeWidget* list = shell.form()->references();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            if (vbrt::toCp1252(item->text(3)) == component && vbrt::toCp1252(item->text(4)) == line) {
                list->setCurrentItem(item);
                return true;
            }
        }
        return false;
    }
    Selection selectionOf(const std::string& component) {
        Selection s{};
        shell.component(component)->CodeModule()->CodePane()->GetSelection(s.sl, s.sc, s.el, s.ec);
        return s;
    }
    int topLineOf(const std::string& component) {
        return shell.component(component)->CodeModule()->CodePane()->TopLine();
    }
    std::string designerSelection() {
        auto selected = shell.component("frmMain")->Designer()->SelectedVBControls();
        std::string out;
        for (int i = 0; i < selected->Count(); ++i) {
            auto c = selected->Item(i);
            out += (out.empty() ? "" : " ") + c->name() + "(" +
                   std::to_string(c->Properties()->Item(automation::Variant("Index"))->Value().toLong()) + ")";
        }
        return out;
    }
};

TEST_F(Navigate, GoToReferenceSelectsTheUseOnItsLine) {
    struct Case {
        const char* traced;
        const char* tracedComponent;
        int tracedLine;
        const char* component;
        const char* row;  // parser line
        Selection want;
        int topLine;  // 0: left alone
    };
    const Case cases[] = {
        // Whole word and letter case.
        {"gCount", "mMain", 30, "mMain", "31", {30, 5, 30, 11}, 30},
        {"gCount", "mMain", 30, "frmMain", "47", {6, 5, 6, 11}, 6},
        // An array: its name with "(*)" behind it, as a pattern.
        {"arr(i, j)", "mMain", 27, "mMain", "28", {27, 13, 27, 22}, 27},
        {"arr(i, j)", "mMain", 27, "mMain", "33", {32, 11, 32, 20}, 32},
        // Used without a subscript: the reference's name.
        {"arr(i, j)", "mMain", 27, "mMain", "35", {34, 11, 34, 14}, 34},
        // An element of a control array, and a plain control.
        {"cmdGo", "frmMain", 4, "frmMain", "45", {4, 20, 4, 40}, 4},
        {"txtName", "frmMain", 4, "frmMain", "45", {4, 5, 4, 17}, 4},
        {"MAXV", "mLimits", 2, "mLimits", "4", {3, 29, 3, 33}, 3},
        // The parameter a, not the a inside Total#.
        {"a", "mMain", 18, "mMain", "19", {18, 14, 18, 15}, 18},
        // Written in other letters on the module's last line: the whole line.
        {"MAXV", "mLimits", 2, "mLimits", "6", {5, 1, 5, 33}, 0},
        // A component and a procedure named with accented letters.
        {"C\xE1lculo", "mA\xF1o", 2, "mA\xF1o", "7", {6, 5, 6, 12}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.traced) + " row " + c.component + ":" + c.row);
        // The code window is open, scrolled to the top.
        auto pane = shell.component(c.component)->CodeModule()->CodePane();
        pane->Show();
        pane->setTopLine(1);
        trace(c.tracedComponent, c.tracedLine, c.traced);
        ASSERT_TRUE(selectRow(c.component, c.row));
        shell.click("cmdReference");
        EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
        EXPECT_EQ(selectionOf(c.component), c.want);
        EXPECT_EQ(topLineOf(c.component), c.topLine ? c.topLine : 1);
        EXPECT_EQ(shell.vbe->ActiveCodePane(), pane);
        EXPECT_EQ(shell.vbe->ActiveWindow(), pane->Window());
    }
}

// A module named with an accented letter: its rows show the name, and
// "Go To Reference" finds the module by the name read back from the row.
TEST(NavigateAccented, GoToReferenceFindsAModuleNamedWithAnAccent) {
    ShellSandbox shell(true, true);
    ASSERT_TRUE(shell.connectBrowser());
    shell.takeMessages();
    const std::string module = "mCaf\xE9";
    shell.selectText(module, 2, "gMark");
    shell.click("cmdNew");
    ASSERT_EQ(shell.takeMessages(), std::vector<std::string>{});
    QTreeWidget* list = shell.form()->references();
    QTreeWidgetItem* use = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(3) == QString::fromUtf8("mCafé") && list->topLevelItem(i)->text(4) == "5")
            use = list->topLevelItem(i);
    ASSERT_NE(use, nullptr);
    list->setCurrentItem(use);
    auto pane = shell.component(module)->CodeModule()->CodePane();
    pane->SetSelection(1, 1, 1, 1);
    shell.click("cmdReference");
    EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
    Selection s{};
    pane->GetSelection(s.sl, s.sc, s.el, s.ec);
    EXPECT_EQ(s, (Selection{4, 5, 4, 10}));
    EXPECT_EQ(shell.vbe->ActiveCodePane(), pane);
}

// A double click on a row goes to its use, and so does Enter.
TEST_F(Navigate, EnterOrADoubleClickOnARowGoesThere) {
    QTreeWidget* list = shell.form()->references();
    const struct {
        const char* how;
        std::function<void()> act;
    } ways[] = {
        {"double click",
         [&] {
             const QRect r = list->visualItemRect(list->currentItem());
             // An item view takes a double click only on the item its press went to.
             QTest::mousePress(list->viewport(), Qt::LeftButton, {}, r.center());
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
         }},
        {"Enter", [&] { QTest::keyClick(list, Qt::Key_Return); }},
        {"Enter of the keypad", [&] { QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        trace("mMain", 30, "gCount");
        shell.component("frmMain")->CodeModule()->CodePane()->SetSelection(1, 1, 1, 1);
        QApplication::setActiveWindow(shell.form());
        list->setFocus();
        ASSERT_TRUE(selectRow("frmMain", "47"));
        way.act();
        EXPECT_EQ(selectionOf("frmMain"), (Selection{6, 5, 6, 11}));
        EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
    }
}

TEST_F(Navigate, GoToReferenceWithoutASelectedRowSaysSo) {
    trace("mMain", 30, "gCount");
    shell.form()->references()->clearSelection();
    shell.form()->references()->setCurrentItem(nullptr);
    const Selection before = selectionOf("mMain");
    shell.click("cmdReference");
    EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{"Where Used Browser|No reference has been selected."});
    EXPECT_EQ(shell.prompter->shown.size(), 0u);
    EXPECT_EQ(selectionOf("mMain"), before);
}

TEST_F(Navigate, GoToDeclarationSelectsTheNameWhereItIsDeclared) {
    struct Case {
        const char* component;
        int line;
        const char* traced;
        Selection want;
    };
    const Case cases[] = {
        {"mMain", 25, "i", {22, 9, 22, 10}},        // a local: inside its procedure
        {"mMain", 30, "gCount", {14, 8, 14, 14}},   // module level: the declarations section
        {"CValue", 5, "Value", {4, 21, 4, 26}},     // a property's Get procedure
        {"mMain", 33, "Total#", {17, 17, 17, 23}},  // a function named with "#"
        {"mMain", 32, "X", {3, 5, 3, 6}},           // a member of a type
        // A member of the second enumeration that has a member of its name.
        {"mMain", 11, "Red", {11, 5, 11, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + " " + c.traced);
        if (std::string(c.traced) == "X") {
            trace("mMain", 3, "X");
            shell.select("mMain", 30, 1, 1);
        } else if (std::string(c.traced) == "Red") {
            trace("mMain", 11, "Red");
            ASSERT_EQ(shell.description().rfind("Defined In: mMain.eLight", 0), 0u);
            shell.select("mMain", 30, 1, 1);
        } else {
            trace(c.component, c.line, c.traced);
        }
        shell.click("cmdDeclaration");
        EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
        EXPECT_EQ(selectionOf(c.component), c.want);
        if (std::string(c.traced) != "X" && std::string(c.traced) != "Red") {
            EXPECT_EQ(topLineOf(c.component), c.want.sl);
        }
        auto pane = shell.component(c.component)->CodeModule()->CodePane();
        EXPECT_EQ(shell.vbe->ActiveCodePane(), pane);
    }
}

TEST_F(Navigate, ADeclarationNoLongerInTheCodeIsNamedInAMessage) {
    trace("mMain", 31, "rs");
    auto module = shell.component("mMain")->CodeModule();
    module->ReplaceLine(23, "    Dim rx As Object");
    module->ReplaceLine(31, "    Debug.Print rx!Name, gCount");
    shell.click("cmdDeclaration");
    EXPECT_EQ(shell.takeMessages(),
              std::vector<std::string>{"Where Used Browser|The selection for rs could not be found."});
    EXPECT_EQ(shell.vbe->ActiveCodePane(), module->CodePane());
}

TEST_F(Navigate, GoToDeclarationOfAControlTabsThroughItsDesigner) {
    struct Case {
        const char* traced;
        const char* selectedAfter;
    };
    const Case cases[] = {
        {"cmdGo", "cmdGo(0)"},
        {"txtName", "txtName(-1)"},
        // The tab order never reaches a timer: one press, then one for each of
        // the form's four controls, and no more.
        {"tmrPoll", "cmdGo(0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.traced);
        shell.selectControls("frmMain", {});
        trace("frmMain", std::string(c.traced) == "tmrPoll" ? 5 : 4, c.traced);
        ASSERT_NE(shell.vbe->ActiveCodePane(), nullptr);
        shell.click("cmdDeclaration");
        EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
        EXPECT_EQ(shell.vbe->ActiveWindow(), shell.component("frmMain")->DesignerWindow());
        EXPECT_EQ(shell.vbe->ActiveCodePane(), nullptr);
        EXPECT_EQ(designerSelection(), c.selectedAfter);
    }
}

TEST_F(Navigate, GoToDeclarationOfWhatHasNoneDoesNothing) {
    // A user-defined type itself, its name selected on its first line.
    {
        trace("mMain", 2, "tPoint");
        ASSERT_EQ(shell.label(), "tPoint");
        shell.selectControls("frmMain", {{"cmdGo", 1}});
        const Selection before = selectionOf("mMain");
        shell.click("cmdDeclaration");
        EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
        EXPECT_EQ(designerSelection(), "cmdGo(1)") << "no Tab reached the designer";
        EXPECT_EQ(shell.vbe->ActiveWindow(), shell.component("frmMain")->DesignerWindow());
        EXPECT_EQ(selectionOf("mMain"), before);
    }
}

}  // namespace
