// Code get and set on the fixture project: a module with properties, a
// function declared over two lines, a constant continued over two lines and
// comments above procedures.
#include <gtest/gtest.h>

#include "automation/error.h"
#include "addin/macro/help/code_text.h"
#include "addin/macro/help/ksMacroHelp.h"
#include "ide/tests/fixture.h"

namespace {

using automation::Variant;

std::shared_ptr<ksMacroHelp> helperOn(const ide::VBEPtr& vbe) {
    auto helper = std::make_shared<ksMacroHelp>();
    helper->SetVBInst(vbe);
    return helper;
}

// Members initialise in declaration order: fx must come first because helper reads fx.vbe, and
// code is a reference into helper.
struct CodeTextTest : ::testing::Test {
    idetest::FixtureProject fx;
    std::shared_ptr<ksMacroHelp> helper = helperOn(fx.vbe);
    macrohelp::CodeText& code = helper->codeText();
    std::shared_ptr<ide::CodeModule> module = fx.component("Module1")->CodeModule();

    std::shared_ptr<ide::Member> member(const std::string& name) { return module->Members()->Item(Variant(name)); }
    // Opens Module1's code window with a selection.
    std::shared_ptr<ide::CodePane> select(int sl, int sc, int el, int ec) {
        auto pane = module->CodePane();
        pane->Show();
        pane->SetSelection(sl, sc, el, ec);
        return pane;
    }
    // Returns one line without its line end.
    std::string line(int n) { return module->Lines(n, 1); }
};

TEST_F(CodeTextTest, ComponentCodeReadsAndReplacesTheWholeCode) {
    const std::string before = code.ComponentCode(fx.component("Module1"));
    // 17 characters: "Option Explicit" is 15, plus "\r\n".
    EXPECT_EQ(before.substr(0, 17), "Option Explicit\r\n");
    EXPECT_EQ(before.substr(before.size() - 7), "End Sub") << "no line end after the last line";
    EXPECT_EQ(before, module->Lines(1, module->CountOfLines()));

    code.setComponentCode(fx.component("Module1"), "Option Explicit\r\nPublic Sub Only()\r\nEnd Sub");
    EXPECT_EQ(code.ComponentCode(fx.component("Module1")), "Option Explicit\r\nPublic Sub Only()\r\nEnd Sub");
    EXPECT_TRUE(fx.component("Module1")->IsDirty());
    // Setting a module's code opens no code window of its own.
    EXPECT_EQ(fx.vbe->ActiveCodePane(), nullptr) << "a module without a code window gets none";
}

TEST_F(CodeTextTest, ComponentCodeOfAComponentWithoutCode) {
    EXPECT_EQ(code.ComponentCode(fx.component("Form2")), "");
    code.setComponentCode(fx.component("Form2"), "Option Explicit");
    EXPECT_EQ(code.ComponentCode(fx.component("Form2")), "Option Explicit");
    EXPECT_NE(fx.component("Form2")->fileBytes().find("Begin VB.CommandButton cmdGo"), std::string::npos)
        << "the form's description stays";
}

TEST_F(CodeTextTest, ComponentCodeLetShowsAnOpenPane) {
    auto classPane = fx.component("Class1")->CodeModule()->CodePane();
    // Module1's pane is opened first and Class1's pane is then made active, so the setter below
    // has to bring Module1's open window forward.
    select(1, 1, 1, 1);
    classPane->Show();
    ASSERT_EQ(fx.vbe->ActiveCodePane(), classPane);
    code.setComponentCode(fx.component("Module1"), "Option Explicit");
    EXPECT_EQ(fx.vbe->ActiveWindow(), module->CodePane()->Window()) << "the open window got the focus";
}

TEST_F(CodeTextTest, ActiveComponentCodeFollowsTheSelectedComponentAndFailsWithoutOne) {
    // Throws because no component is selected yet.
    EXPECT_THROW(code.ActiveComponentCode(), automation::Error);
    fx.vbe->setSelectedVBComponent(fx.component("Class1"));
    EXPECT_EQ(code.ActiveComponentCode(),
              "Option Explicit\r\nPrivate WithEvents mForm As Form\r\n\r\nPublic Sub Run()\r\nEnd Sub");
}

TEST_F(CodeTextTest, GeneralDeclarationsReadsReplacesAndIgnoresErrors) {
    const std::string declarations = code.GeneralDeclarations(fx.component("Module1"));
    EXPECT_EQ(declarations, module->Lines(1, module->CountOfDeclarationLines()));
    EXPECT_NE(declarations.find("Private mValue As Long, mName As String"), std::string::npos);
    EXPECT_EQ(declarations.find("Property"), std::string::npos);
    EXPECT_EQ(code.GeneralDeclarations(fx.component("Form2")), "") << "a component without declarations";
    // Declarations calls on a null component return "" or do nothing, while ProcedureCode on
    // nullptr throws.
    EXPECT_EQ(code.GeneralDeclarations(nullptr), "");
    EXPECT_NO_THROW(code.setGeneralDeclarations(nullptr, "x"));
    EXPECT_NO_THROW(code.setActiveGeneralDeclarations("x")) << "no selected component";
    EXPECT_EQ(code.ActiveGeneralDeclarations(), "") << "no selected component";

    code.setGeneralDeclarations(fx.component("Module1"), "Option Explicit\r\nPrivate mValue As Long");
    EXPECT_EQ(code.GeneralDeclarations(fx.component("Module1")), "Option Explicit\r\nPrivate mValue As Long");
    EXPECT_EQ(module->ProcStartLine("Value", ide::vbext_pk_Get), 3) << "the procedures follow the new section";
}

TEST_F(CodeTextTest, ActiveGeneralDeclarationsLetAlwaysActivatesThePane) {
    fx.vbe->setSelectedVBComponent(fx.component("Class1"));
    // Unlike setComponentCode, this variant activates the pane even when none was open before.
    code.setActiveGeneralDeclarations("Option Explicit");
    EXPECT_EQ(fx.vbe->ActiveCodePane(), fx.component("Class1")->CodeModule()->CodePane());
    EXPECT_EQ(code.ActiveGeneralDeclarations(), "Option Explicit");
}

TEST_F(CodeTextTest, ProcedureCodeTakesTheCommentsAboveAndTheKind) {
    const std::string add = code.ProcedureCode(member("Add"));
    // 22 characters: "\r\n" (2), "' Adds two numbers" (18) and "\r\n" (2).
    EXPECT_EQ(add.substr(0, 22), "\r\n' Adds two numbers\r\n") << "the range starts at the blank line above";
    EXPECT_NE(add.find("End Function"), std::string::npos);
    EXPECT_NE(code.ProcedureCode(member("Value"), ide::vbext_pk_Let).find("mValue = v"), std::string::npos);
    EXPECT_NE(code.ProcedureCode(member("Value"), ide::vbext_pk_Get).find("Value = mValue"), std::string::npos);
    // Value has no Set, so asking for that kind throws.
    EXPECT_THROW(code.ProcedureCode(member("Value"), ide::vbext_pk_Set), automation::Error);
    EXPECT_THROW(code.ProcedureCode(nullptr), automation::Error);
}

TEST_F(CodeTextTest, ProcedureCodeLetKeepsTheMembersAttributes) {
    ASSERT_EQ(member("Value")->Description(), "The value");
    code.setProcedureCode(member("Value"), ide::vbext_pk_Get,
                          "Public Property Get Value() As Long\r\n    Value = mValue * 2\r\nEnd Property");
    EXPECT_NE(code.ProcedureCode(member("Value"), ide::vbext_pk_Get).find("mValue * 2"), std::string::npos);
    EXPECT_EQ(member("Value")->Description(), "The value");
    EXPECT_EQ(member("Value")->StandardMethod(), 0) << "the default member stays the default";
    // The Attribute line survives in the saved file bytes, not only in the member's properties.
    EXPECT_NE(fx.component("Module1")->fileBytes().find("Attribute Value.VB_Description = \"The value\""),
              std::string::npos);
}

TEST_F(CodeTextTest, MemberDeclarationOfProceduresAndDeclarations) {
    struct Case {
        const char* member;
        int kind;
        const char* expected;
    } cases[] = {
        {"Add", 0, "Private Function Add(ByVal a As Long, _\r\n                     ByVal b As Long) As Long"},
        {"Value", ide::vbext_pk_Get, "Public Property Get Value() As Long"},
        {"Value", ide::vbext_pk_Let, "Public Property Let Value(ByVal v As Long)"},
        {"Target", ide::vbext_pk_Set, "Friend Property Set Target(ByVal o As Object)"},
        {"Greet", 0, "Public Static Sub Greet()"},
        {"Greeting", 0, "Private Const Greeting As String = \"Hi\", _\r\n    Farewell As String = \"Bye\""},
        {"Counter", 0, "Public Counter As Long"},
    };
    for (const Case& c : cases) EXPECT_EQ(code.MemberDeclaration(member(c.member), c.kind), c.expected) << c.member;
}

TEST_F(CodeTextTest, MemberDeclarationLetReplacesOnlyTheDeclaration) {
    code.setMemberDeclaration(member("Add"), 0, "Private Function Add(ByVal a As Long, ByVal b As Long) As Long");
    const std::string add = code.ProcedureCode(member("Add"));
    // Only the declaration is collapsed to one line; the comments above and the body, with its
    // trailing comment, stay.
    EXPECT_EQ(add,
              "\r\n' Adds two numbers\r\n' and says so\r\n"
              "Private Function Add(ByVal a As Long, ByVal b As Long) As Long\r\n"
              "    Add = a + b ' total: Add(1, 2)\r\nEnd Function");

    const int counterLine = module->CountOfDeclarationLines();  // unchanged by the constant's edit below
    code.setMemberDeclaration(member("Greeting"), 0, "Private Const Greeting As String = \"Hello\"");
    EXPECT_EQ(line(3), "Private Const Greeting As String = \"Hello\"");
    EXPECT_EQ(line(4), "Public Counter As Long") << "both lines of the continued constant were replaced";
    EXPECT_EQ(module->CountOfDeclarationLines(), counterLine - 1);
}

TEST_F(CodeTextTest, ActiveMembersFollowTheSelection) {
    // 99 is a sentinel value, so the test can see the getter reset kind to 0.
    int32_t kind = 99;
    select(2, 1, 2, 1);
    EXPECT_EQ(code.ActiveMemberDeclaration(kind), "") << "the caret is in the declarations section";
    EXPECT_EQ(kind, 0);
    code.setActiveMemberDeclaration(kind, "nothing happens");
    EXPECT_EQ(line(2), "' module comment");

    const int letLine = module->ProcStartLine("Value", ide::vbext_pk_Let);
    select(letLine + 1, 5, letLine + 1, 5);
    EXPECT_EQ(code.ActiveMemberDeclaration(kind), "Public Property Let Value(ByVal v As Long)");
    EXPECT_EQ(kind, ide::vbext_pk_Let);
    EXPECT_NE(code.ActiveProcedureCode().find("mValue = v"), std::string::npos);
    // A trailing "\r\n" in the replacement is accepted.
    code.setActiveProcedureCode("Public Property Let Value(ByVal v As Long)\r\n    mValue = -v\r\nEnd Property\r\n");
    EXPECT_NE(code.ProcedureCode(member("Value"), ide::vbext_pk_Let).find("mValue = -v"), std::string::npos);

    fx.vbe->setActiveCodePane(nullptr);
    // With no active pane there is no active procedure, so the call throws.
    EXPECT_THROW(code.ActiveProcedureCode(), automation::Error);
}

TEST_F(CodeTextTest, SelectedCodeReadsTheSelection) {
    // Line 3: Private Const Greeting As String = "Hi", _
    struct Case {
        int sl, sc, el, ec;
        const char* expected;
    } cases[] = {
        {3, 5, 3, 5, ""},
        {3, 9, 3, 14, "Const"},
        {3, 42, 4, 1, "_\r\n"},
        {3, 41, 5, 7, " _\r\n    Farewell As String = \"Bye\"\r\nPublic"},
        {1, 1, 2, 3, "Option Explicit\r\n' "},
    };
    for (const Case& c : cases) {
        select(c.sl, c.sc, c.el, c.ec);
        EXPECT_EQ(code.SelectedCode(), c.expected) << c.sl << "," << c.sc << "-" << c.el << "," << c.ec;
    }
}

TEST_F(CodeTextTest, SelectedCodeLetKeepsTheTextAroundTheSelection) {
    select(5, 8, 5, 15);  // "Counter" in "Public Counter As Long"
    code.setSelectedCode("Total");
    EXPECT_EQ(line(5), "Public Total As Long");
    select(3, 9, 4, 13);  // from "Const" on line 3 to "Farewell" on line 4
    code.setSelectedCode("Const X");
    EXPECT_EQ(line(3), "Private Const X As String = \"Bye\"");
    EXPECT_EQ(line(4), "Public Total As Long");
    EXPECT_EQ(fx.vbe->ActiveCodePane(), module->CodePane());
}

TEST_F(CodeTextTest, SelectedLinesTakesTheWholeLinesTouched) {
    struct Case {
        int sl, sc, el, ec;
        int first, count;
    } cases[] = {{5, 3, 5, 6, 5, 1}, {5, 3, 8, 1, 5, 3}, {5, 3, 8, 2, 5, 4}};
    for (const Case& c : cases) {
        select(c.sl, c.sc, c.el, c.ec);
        EXPECT_EQ(code.SelectedLines(), module->Lines(c.first, c.count)) << c.el << "," << c.ec;
    }
    select(7, 1, 10, 1);  // the type block, lines 7 to 9
    // Three lines are replaced with four, so every later line shifts down by one.
    code.setSelectedLines("Private Type Pair\r\n    A As Long\r\n    B As Long\r\nEnd Type");
    EXPECT_EQ(line(10), "End Type");
    EXPECT_EQ(line(11), "Private mValue As Long, mName As String");
}

TEST_F(CodeTextTest, SelectProcedureTextSelectsTheWantedMatch) {
    // Add's range (from the blank line above it) holds "Add" in the
    // comment above, the declaration, the assignment and the comment after it.
    const int start = module->ProcStartLine("Add", ide::vbext_pk_Proc);
    struct Case {
        int instance;
        bool found;
        int line, column;
    } cases[] = {
        // clang-format off
        {0, true, start + 1, 3},  // "' Adds two numbers"
        {1, true, start + 1, 3},
        {2, true, start + 3, 18},  // "Private Function Add("
        {3, true, start + 5, 5},  // "    Add = a + b"
        {4, true, start + 5, 26},  // "... total: Add(1, 2)": the last of four
        {5, false, 0, 0},
        {-1, false, 0, 0},
        // clang-format on
    };
    for (const Case& c : cases) {
        auto pane = select(1, 1, 1, 1);
        EXPECT_EQ(code.SelectProcedureText("add", "Add", 0, "Module1", static_cast<int16_t>(c.instance)), c.found)
            << c.instance;
        int sl, sc, el, ec;
        pane->GetSelection(sl, sc, el, ec);
        if (c.found) {
            EXPECT_EQ(sl, c.line) << c.instance;
            EXPECT_EQ(sc, c.column) << c.instance;
            // The selection covers exactly the three matched characters; the end column is
            // exclusive.
            EXPECT_EQ(ec, c.column + 3) << c.instance;
        } else {
            // A failed search leaves the earlier 1,1 caret in place.
            EXPECT_EQ(sl, 1) << "selection unchanged for instance " << c.instance;
            EXPECT_EQ(ec, 1);
        }
    }
}

TEST_F(CodeTextTest, SelectProcedureTextInTheDeclarationsPatternsAndErrors) {
    auto pane = select(20, 1, 20, 1);
    EXPECT_TRUE(code.SelectProcedureText("mValue", "", 0, "Module1"));
    int sl, sc, el, ec;
    pane->GetSelection(sl, sc, el, ec);
    EXPECT_LT(sl, module->CountOfDeclarationLines() + 1);
    EXPECT_FALSE(code.SelectProcedureText("End Property", "", 0, "Module1")) << "only the declarations are searched";
    // With the last flag false, "a + #" finds nothing in Add; with it true, "a + ?" finds a match
    // there.
    EXPECT_TRUE(code.SelectProcedureText("a + #", "Add", 0, "Module1", 0, false) == false);
    EXPECT_TRUE(code.SelectProcedureText("a + ?", "Add", 0, "Module1", 0, true));
    // An unknown procedure or module throws, whereas a module with no declarations just returns
    // false.
    EXPECT_THROW(code.SelectProcedureText("x", "NoSuch", 0, "Module1"), automation::Error);
    EXPECT_THROW(code.SelectProcedureText("x", "", 0, "NoModule"), automation::Error);
    EXPECT_FALSE(code.SelectProcedureText("Form", "", 0, "Form2")) << "no declarations at all";
}

TEST(ProcedureDeclaration, TheLastStatementWhenNoneDeclaresAProcedure) {
    // With no procedure declaration, the last statement is returned. Otherwise the declaration is
    // returned, with its type suffix and continuation, skipping the comment above it and leaving
    // out the body and End Function.
    EXPECT_EQ(macrohelp::procedureDeclaration("' just\r\n' comments"), "' comments");
    EXPECT_EQ(macrohelp::procedureDeclaration("' c\r\nFriend Function F$( _\r\n  a)\r\nEnd Function\r\n"),
              "Friend Function F$( _\r\n  a)");
}

}  // namespace
