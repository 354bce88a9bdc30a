// Tracing through the shell: each kind of selection gives the rows (all six
// columns), the label and the description; every message of a trace with
// its title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTreeWidget>

#include "UseTrace/AddInMain.h"
#include "automation/error.h"
#include "vbprofile/private_profile.h"
#include "UseTrace/tests/usetrace_fixture.h"

using usetrace_test::ShellSandbox;
using Rows = std::vector<std::vector<std::string>>;

namespace {

constexpr const char* kBrowser = "Where Used Browser|";

const Rows kGCountRows = {
    // gCount = gCount + Len(txtName.Text): written and read on one line.
    {"gCount", "modified and referenced", "cmdGo_Click", "frmMain", "47", "2"},
    {"gCount", "modified and referenced", "Fill", "mMain", "31", "2"},
    {"gCount", "referenced", "Fill", "mMain", "32", "1"},
    {"gCount", "referenced", "Fill", "mMain", "34", "1"},
    {"gcount", "referenced", "(declarations)", "mLimits", "5", "1"},
};

class Trace : public ::testing::Test {
protected:
    ShellSandbox shell;
    void SetUp() override {
        ASSERT_TRUE(shell.connectBrowser());
        ASSERT_TRUE(shell.form());
        shell.takeMessages();
    }
};

TEST_F(Trace, EachKindOfSelectionListsTheUsesOfWhatItNames) {
    struct Case {
        const char* component;
        int line;
        const char* selected;
        const char* label;
        const char* descriptionStart;
        Rows rows;
    };
    const Case cases[] = {
        {"mMain", 30, "gCount", "gCount",
         "Defined In: mMain.(declarations)\nLine number: 15\nData class: Variable\nScope: Public\nName: gCount\nData "
         "type: Long",
         kGCountRows},
        // A collection access written with "!" is looked up as a member access.
        {"mMain",
         31,
         "rs!Name",
         "rs",
         "Defined In: mMain.Fill\nLine number: 24\nData class: Variable\nName: rs\nData type: Object",
         {{"rs!Name", "referenced", "Fill", "mMain", "32", "1"}}},
        {"mMain",
         27,
         "arr(i, j)",
         "arr",
         "Defined In: mMain.(declarations)\nLine number: 16",
         {{"arr", "modified", "Fill", "mMain", "28", "1"},
          {"arr", "referenced", "Fill", "mMain", "33", "1"},
          {"arr", "referenced", "Fill", "mMain", "35", "1"}}},
        {"mMain", 33, "(gCount)", "gCount", "Defined In: mMain.(declarations)", kGCountRows},
        // Inside Property Get Value, Value is the Get procedure.
        {"CValue",
         5,
         "Value",
         "Value(Get)",
         "Defined in: CValue\nLine number: 13\nName: Value(Get)\nProcedure type: Property\nProperty type: Get",
         {{"Value", "modified", "Value(Get)", "CValue", "14", "1"}}},
        {"CValue",
         5,
         "mValue",
         "mValue",
         "Defined In: CValue.(declarations)",
         {{"mValue", "referenced", "Value(Get)", "CValue", "14", "1"},
          {"mValue", "modified", "Value(Let)", "CValue", "18", "1"}}},
        // Members of a type and an enumeration on their declaration lines.
        {"mMain",
         3,
         "X",
         "X",
         "Defined In: mMain.tPoint\nLine number: 4\nData class: Member - UDT",
         {{"p.X", "modified", "Fill", "mMain", "33", "1"}}},
        {"mMain", 11, "Red", "Red", "Defined In: mMain.eLight\nLine number: 12\nData class: Member - Enum", {}},
        {"mMain", 7, "Red", "Red", "Defined In: mMain.eColour\nLine number: 8\nData class: Member - Enum", {}},
        {"mMain",
         18,
         "Total#",
         "Total#",
         "Defined in: mMain\nLine number: 18\nName: Total#\nProcedure type: Function",
         {{"Total", "modified", "Total#", "mMain", "19", "1"}, {"Total", "referenced", "Fill", "mMain", "34", "1"}}},
        {"mLimits",
         2,
         "MAXV",
         "MAXV",
         "Defined In: mLimits.(declarations)\nLine number: 3\nData class: Constant",
         {{"MAXV", "referenced", "(declarations)", "mLimits", "4", "1"},
          {"MAXV", "referenced", "(declarations)", "mLimits", "5", "1"},
          {"MAXV", "referenced", "(declarations)", "mLimits", "6", "1"}}},
        {"mMain",
         22,
         "i",
         "i",
         "Defined In: mMain.Fill\nLine number: 23",
         {{"i", "modified", "Fill", "mMain", "26", "1"},
          {"i", "modified and referenced", "Fill", "mMain", "28", "2"},
          {"i", "referenced", "Fill", "mMain", "30", "1"}}},
        // A control used in code; the first component of a dotted name.
        {"frmMain",
         5,
         "tmrPoll.Enabled",
         "tmrPoll",
         "Defined In: frmMain.(declarations)\nLine number: 31\nData class: Control",
         {{"tmrPoll.Enabled", "modified", "cmdGo_Click", "frmMain", "46", "1"}}},
        // A property read and written through Me on one line: the read
        // belongs to the Get, the write to the Let.
        {"CName",
         3,
         "Name",
         "Name(Get)",
         "Defined in: CName\nLine number: 12",
         {{"Name", "modified", "Name(Get)", "CName", "13", "1"},
          {"Me.Name", "modified and referenced", "Twice", "CName", "19", "2"}}},
        {"CName",
         6,
         "Name",
         "Name(Let)",
         "Defined in: CName\nLine number: 15",
         {{"Me.Name", "modified and referenced", "Twice", "CName", "19", "2"}}},
        {"CName",
         10,
         "Me.Name",
         "Name(Get)",
         "Defined in: CName\nLine number: 12",
         {{"Name", "modified", "Name(Get)", "CName", "13", "1"},
          {"Me.Name", "modified and referenced", "Twice", "CName", "19", "2"}}},
        // Names with accented letters.
        {"mA\xF1o",
         2,
         "C\xE1lculo",
         "C\u00e1lculo",
         "Defined in: mA\u00f1o",
         {{"C\u00e1lculo", "referenced", "Llamar", "mA\u00f1o", "7", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + ":" + std::to_string(c.line) + " " + c.selected);
        shell.selectText(c.component, c.line, c.selected);
        shell.click("cmdNew");
        EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
        EXPECT_EQ(shell.label(), c.label);
        EXPECT_EQ(shell.description().rfind(c.descriptionStart, 0), 0u) << shell.description();
        EXPECT_EQ(shell.rows(), c.rows);
    }
}

// A project kept in a folder named in Chinese, or in Cyrillic, is parsed
// there and traced as in any other.
TEST(TraceInAnyFolder, AProjectInAFolderNamedInAnyScriptIsTraced) {
    for (const char* folder : {"CM CT \xE5\xB0\x88\xE6\xA1\x88", "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82"}) {
        SCOPED_TRACE(folder);
        ShellSandbox shell(true, false, false, folder);
        ASSERT_TRUE(shell.connectBrowser());
        ASSERT_TRUE(shell.form());
        shell.takeMessages();
        shell.selectText("mMain", 30, "gCount");
        shell.click("cmdNew");
        EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
        EXPECT_EQ(shell.label(), "gCount");
        EXPECT_EQ(shell.rows(), kGCountRows);
    }
}

TEST_F(Trace, WithNoTextSelectedTheNameUnderTheCaretIsTraced) {
    struct Case {
        const char* component;
        int line, column;   // the caret
        const char* label;  // "" when a message is expected
        std::size_t rows;
        std::vector<std::string> messages;
    };
    const std::string nothing =
        std::string(kBrowser) + "No code element has been selected.  Select a control or a variable to browse.";
    const Case cases[] = {
        {"mMain", 30, 7, "gCount", 5, {}},         // inside the name
        {"mMain", 30, 11, "gCount", 5, {}},        // just after it
        {"mMain", 25, 9, "i", 3, {}},              // a name of one letter
        {"mMain", 31, 22, "rs", 1, {}},            // rs!Name: the qualifier leads
        {"CName", 10, 10, "Name(Get)", 2, {}},     // Me.Name: the class's own property
        {"mA\xF1o", 6, 7, "C\u00e1lculo", 1, {}},  // an accented name
        {"mMain", 30, 2, "", 0, {nothing}},        // blanks
        {"mMain", 30, 12, "", 0, {nothing}},       // the "=" between blanks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + ":" + std::to_string(c.line) + "," + std::to_string(c.column));
        shell.selectText("mMain", 25, "i");
        shell.click("cmdNew");
        shell.select(c.component, c.line, c.column, c.column);
        shell.click("cmdNew");
        EXPECT_EQ(shell.takeMessages(), c.messages);
        EXPECT_EQ(shell.label(), *c.label ? std::string(c.label) : std::string("i"));
        EXPECT_EQ(shell.rows().size(), *c.label ? c.rows : 3u);
    }
}

TEST_F(Trace, ControlsSelectedOnTheDesignerTraceTheFirstOne) {
    const Rows cmdGo = {{"cmdGo.Caption", "referenced", "cmdGo_Click", "frmMain", "45", "1"}};
    const Rows txtName = {{"txtName.Text", "modified", "cmdGo_Click", "frmMain", "45", "1"},
                          {"txtName.Text", "referenced", "cmdGo_Click", "frmMain", "47", "1"}};
    struct Case {
        std::vector<std::pair<std::string, int>> selected;
        const char* label;
        Rows rows;
    } cases[] = {
        {{{"cmdGo", 1}}, "cmdGo", cmdGo},
        {{{"txtName", -1}, {"cmdGo", 0}}, "txtName", txtName},
        {{{"cmdGo", 0}, {"txtName", -1}}, "cmdGo", cmdGo},
    };
    // A code window was in use before: the designer in front still wins.
    shell.selectText("mMain", 30, "gCount");
    for (const Case& c : cases) {
        shell.selectControls("frmMain", c.selected);
        ASSERT_EQ(shell.vbe->ActiveCodePane(), nullptr);
        shell.click("cmdNew");
        EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
        EXPECT_EQ(shell.label(), c.label);
        EXPECT_EQ(shell.description().rfind("Defined In: frmMain.(declarations)", 0), 0u);
        EXPECT_EQ(shell.rows(), c.rows);
    }
}

TEST_F(Trace, MessagesEndATraceAndKeepTheList) {
    shell.selectText("mMain", 30, "gCount");
    shell.click("cmdNew");
    ASSERT_EQ(shell.rows(), kGCountRows);

    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"a name on a comment line", [&] { shell.selectText("mMain", 13, "X"); },
         std::string(kBrowser) + "The selected data element X could not be found."},
        {"a type member's name off its line", [&] { shell.selectText("mMain", 32, "X"); },
         std::string(kBrowser) + "The selected data element X could not be found."},
        {"a designer without a selection", [&] { shell.selectControls("frmMain", {}); },
         std::string(kBrowser) + "No control has been selected.  Select a control or a variable to browse."},
        {"no component at all",
         [&] {
             shell.component("mMain")->CodeModule()->CodePane()->Window()->Close();
             shell.vbe->setActiveCodePane(nullptr);
             shell.vbe->setSelectedVBComponent(nullptr);
         },
         std::string(kBrowser) + "No code element has been selected.  Select a control or a variable to browse."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        shell.click("cmdNew");
        EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{c.message});
        EXPECT_EQ(shell.rows(), kGCountRows);
        EXPECT_EQ(shell.label(), "gCount");
    }
}

TEST_F(Trace, AParserErrorIsShownUnderTheLibrarysTitle) {
    shell.selectText("mMain", 30, "gCount");
    shell.click("cmdNew");
    ASSERT_EQ(shell.rows().size(), 5u);
    // The project's file and its parse are gone from the disk: the engine
    // cannot read the project.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(shell.projectFile)));
    QFile::remove(QString::fromStdString(shell.root + "/project/Browse.xpd"));
    shell.click("cmdNew");
    const auto messages = shell.takeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().rfind("UseTrace|Parser error encountered:\r\n", 0), 0u) << messages.back();
    EXPECT_GT(messages.back().size(), std::string("UseTrace|Parser error encountered:\r\n").size());
    EXPECT_EQ(shell.rows().size(), 5u);
}

TEST(Connection, WithoutTheIDEObjectEveryCommandIsIgnored) {
    ShellSandbox shell;
    shell.selectText("mMain", 30, "gCount");
    auto browser = shell.connectBrowser();
    ASSERT_TRUE(browser && browser->window());
    ASSERT_EQ(shell.rows(), kGCountRows);
    // As a macro can: Addins("UseTrace.Connect").Object.VBInstance = Nothing
    automation::Args nothing{automation::Variant(automation::ObjectPtr())};
    browser->invoke("VBInstance", automation::CallKind::Set, nothing);
    browser->call("Show");
    shell.form()->references()->setCurrentItem(shell.form()->references()->topLevelItem(1));
    for (const char* button : {"cmdNew", "cmdReference", "cmdDeclaration", "cmdNew"}) {
        SCOPED_TRACE(button);
        shell.click(button);
        EXPECT_EQ(shell.rows(), kGCountRows);
    }
    EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
    // Given the IDE again, it traces again.
    automation::Args root{automation::Variant(automation::ObjectPtr(shell.vbe))};
    browser->invoke("VBInstance", automation::CallKind::Set, root);
    browser->call("Show");
    shell.selectText("mMain", 25, "i");
    shell.click("cmdNew");
    EXPECT_EQ(shell.label(), "i");
}

TEST(Connection, MacrosReachOnlyThePublicInterface) {
    ShellSandbox shell;
    shell.selectText("mMain", 30, "gCount");
    auto browser = shell.connectBrowser();
    ASSERT_TRUE(browser && browser->window());
    for (const char* member : {"OnConnection", "OnDisconnection", "OnStartupComplete", "OnAddInsUpdate"}) {
        SCOPED_TRACE(member);
        automation::Args a{automation::Variant(int32_t(1)), automation::Variant(automation::VariantArray{})};
        int32_t number = 0;
        try {
            browser->invoke(member, automation::CallKind::Method, a);
        } catch (const automation::Error& e) {
            number = e.number();
        }
        EXPECT_EQ(number, 438);
    }
    EXPECT_TRUE(shell.vbe->Addins()->Item(automation::Variant("UseTrace.Connect"))->Connect());
    ASSERT_TRUE(browser->window());
    shell.selectText("mMain", 25, "i");
    shell.click("cmdNew");
    EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
    EXPECT_EQ(shell.label(), "i");
}

TEST(Connection, LoadedAtStartUpTheWindowShowsWithoutAMessageAndTracesLater) {
    ShellSandbox shell(true, false, true);
    auto browser = shell.browser();
    ASSERT_TRUE(browser);
    EXPECT_TRUE(shell.vbe->Addins()->Item(automation::Variant("UseTrace.Connect"))->Connect());
    ASSERT_TRUE(browser->window());
    EXPECT_TRUE(browser->window()->isVisible());
    EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
    shell.selectText("mMain", 30, "gCount");
    shell.click("cmdNew");
    EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{});
    EXPECT_EQ(shell.rows(), kGCountRows);
}

TEST(Connection, WithoutTheMainAddInOnlyItsErrorIsShownAndTheEntryIsWritten) {
    ShellSandbox shell(false);
    auto browser = shell.connectBrowser();
    ASSERT_TRUE(browser);
    EXPECT_TRUE(shell.vbe->Addins()->Item(automation::Variant("UseTrace.Connect"))->Connect());
    const auto messages = shell.takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("UseTrace|", 0), 0u) << messages[0];
    EXPECT_EQ(browser->window(), nullptr) << "no window is opened";
    EXPECT_EQ(profile::GetPrivateProfileString("Add-Ins32", "UseTrace.Connect", "", "vbaddin.ini"), "0");
}

}  // namespace
