#include <gtest/gtest.h>

#include <span>

#include "parser_engine/grammar/grammar_actions.h"
#include "parser_engine/grammar/tests/parse_fixture.h"

namespace ksvb5p {
namespace {

using test::ParsedModule;

// "line:count" for each instance, "*" after an assigned one.
std::string instances(const udtReference* r) {
    if (!r) return "<none>";
    std::string out;
    for (const udtRefInstance& i : r->Instances) {
        // Instances are separated by one blank, with none before the first.
        if (!out.empty()) out += ' ';
        out += std::to_string(i.LineNumber) + ":" + std::to_string(i.LineReferenceCount) + (i.Modified ? "*" : "");
    }
    return out;
}

// One table row: a procedure body, the list to search, the key to look up and the rendered
// instances expected.
struct UseCase {
    const char* body;  // the lines of Sub S, which starts on line 1
    // Only 'K' and 'R' are tested for, so any other letter selects the Strings list.
    char list;         // K(eywords), R(eferences), S(trings)
    const char* name;
    const char* expected;  // instances(), or "<none>"
};

// Each case's body parsed as the lines of Sub S: no syntax error, and the
// instances expected in the list named.
void expectUses(std::span<const UseCase> cases) {
    for (const UseCase& c : cases) {
        ParsedModule p;
        p.parse(std::string("Sub S()\n") + c.body + "End Sub\n");
        EXPECT_EQ(p.errors.str(), "") << c.body;
        const udtProcedure* s = p.procedure("S");
        // A failed ASSERT returns from expectUses, so the cases after it in the table are not run.
        ASSERT_NE(s, nullptr);
        const ReferenceList& list = c.list == 'K' ? s->Keywords : c.list == 'R' ? s->References : s->Strings;
        EXPECT_EQ(instances(list.Find(c.name)), c.expected) << c.body << " / " << c.name;
    }
}

TEST(StatementActions, KeywordsReferencesAndStringsWithTheirLines) {
    // The rows show that a key's letter case doesn't matter ("X" finds x), that With members are
    // recorded under the With object ("frm.Caption"), that argument lists are dropped from a chain
    // ("a(i).b(j).c" gives "a.b.c"), that line-number targets are keyed with "#", that multi-word
    // keywords are keyed with "..." or with single blanks whatever blanks the source has, and that
    // a keyword continued with "_" is recorded on the line where it starts.
    const UseCase cases[] = {
        {"  x = 1\n  y = x + x\n", 'R', "x", "2:1* 3:2"},
        {"  x = x + 1\n", 'R', "x", "2:2*"},
        {"  x = 1\n  y = x\n  x = 2\n", 'R', "X", "2:1* 3:1 4:1*"},
        {"  With frm\n    .Caption = \"Hi\"\n  End With\n", 'R', "frm.Caption", "3:1*"},
        {"  With frm\n    .Caption = \"Hi\"\n  End With\n", 'S', "\"Hi\"", "3:1"},
        {"  With frm\n    .Caption = \"Hi\"\n  End With\n", 'K', "With", "2:1"},
        {"  With frm\n    .Caption = \"Hi\"\n  End With\n", 'K', "End With", "4:1"},
        {"  With a\n    With .b\n      .c.d 1\n    End With\n  End With\n", 'R', "a.b.c.d", "4:1"},
        {"  .Caption = \"Hi\"\n", 'R', ".Caption", "<none>"},
        {"  Set x = New C\n", 'K', "Set ... New", "2:1"},
        {"  Set x = New C\n", 'R', "x", "2:1*"},
        {"  Set x = New C\n", 'R', "C", "2:1"},
        {"  Set x = y\n", 'K', "Set", "2:1"},
        {"  For i = 1 To 10 Step 2\n  Next i\n", 'K', "For ... Step", "2:1"},
        {"  For i = 1 To 10 Step 2\n  Next i\n", 'R', "i", "2:1* 3:1"},
        {"  For Each v In coll\n  Next\n", 'K', "For Each", "2:1"},
        {"  For Each v In coll\n  Next\n", 'R', "v", "2:1*"},
        {"  Do While a\n  Loop Until b\n", 'K', "Loop Until", "3:1"},
        {"  Do While a\n  Loop Until b\n", 'K', "Do", "2:1"},
        {"  Do While a\n  Loop Until b\n", 'K', "While", "<none>"},
        {"  Do Until a\n  Loop While b\n", 'K', "Loop While", "3:1"},
        {"  If a Then b = 1 Else c = 2\n", 'K', "If", "2:1"},
        {"  If a Then b = 1 Else c = 2\n", 'R', "c", "2:1*"},
        {"  On Error GoTo Fail\nFail:\n", 'R', "Fail", "2:1"},
        {"  On n GoTo A1, A2\n", 'K', "On ... GoTo", "2:1"},
        {"  On n _\n    GoSub 10, Fail\n", 'K', "On ... GoSub", "3:1"},
        {"  On n GoSub 10, Fail\n", 'R', "#10", "2:1"},
        {"  On n GoSub 10, Fail\n", 'R', "Fail", "2:1"},
        {"  GoTo 100\n100 Beep\n", 'R', "#100", "2:1"},
        {"  GoTo 100\n100 Beep\n", 'R', "100", "<none>"},
        {"  If a Then 100 Else 200\n", 'R', "#200", "2:1"},
        {"  Resume 10\n", 'R', "#10", "2:1"},
        {"  On Error GoTo 0\n", 'R', "#0", "<none>"},
        {"  On Error GoTo 0\n", 'K', "GoTo", "2:1"},
        {"  Select Case n\n    Case 1, 2 To 3, Is > 4\n    Case Else\n  End Select\n", 'K', "Case", "3:1"},
        {"  Call Foo(a, b)\n", 'R', "Foo", "2:1"},
        {"  Foo a:=1, b:=x\n", 'R', "x", "2:1"},
        {"  y = rs!Name & Me.txt.Text\n", 'R', "rs!Name", "2:1"},
        {"  y = rs!Name & Me.txt.Text\n", 'R', "Me.txt.Text", "2:1"},
        {"  y = a(i).b(j).c\n", 'R', "a.b.c", "2:1"},
        {"  y = a(i).b(j).c\n", 'R', "j", "2:1"},
        {"  Open f For Binary Access Read As #n Len = Len(r)\n", 'K', "Open", "2:1"},
        {"  Open f For Binary Access Read As #n Len = Len(r)\n", 'R', "r", "2:1"},
        {"  ReDim Preserve v(1 To n)\n", 'K', "ReDim", "2:1"},
        {"  Exit Sub\n", 'K', "Exit Sub", "2:1"},
        {"  Exit  Sub\n", 'K', "Exit Sub", "2:1"},
        {"  Exit\tSub\n", 'K', "Exit Sub", "2:1"},
        {"  With frm\n    .Caption = \"Hi\"\n  End  With\n", 'K', "End With", "4:1"},
        {"  If a Then\n  End _\n  If\n  x = 1\n", 'K', "End If", "3:1"},
        {"  If a Then\n  End _\n  If\n  x = 1\n", 'R', "x", "5:1*"},
        {"  Print #1, a; b,\n", 'K', "Print", "2:1"},
        {"  Debug.Print a; b,\n", 'R', "Debug.Print", "2:1"},
        {"  x = \"a\" & \"a\"\n", 'S', "\"a\"", "2:2"},
        // arguments in parentheses: one, several, left out, named
        {"  y = a.b(c)\n", 'R', "a.b", "2:1"},
        {"  y = a.b(c)\n", 'R', "c", "2:1"},
        {"  a.b(c) = 1\n", 'R', "a.b", "2:1*"},
        {"  f(c).d = 1\n", 'R', "f.d", "2:1*"},
        {"  y = f(a, , b)\n", 'R', "b", "2:1"},
        {"  y = f(, b, c)\n", 'R', "c", "2:1"},
        {"  y = f(a, k:=b)\n", 'R', "b", "2:1"},
        {"  y = f(a,)\n", 'R', "a", "2:1"},
        {"  Select Case n\n    Case Is < 0, m, 2 To k, Is > 4\n  End Select\n", 'R', "k", "3:1"},
        // arguments of a call statement: one, several, left out
        {"  Foo a\n", 'R', "a", "2:1"},
        {"  Foo , b; c\n", 'R', "c", "2:1"},
        {"  Foo a, , b\n", 'R', "b", "2:1"},
        {"  Load frm\n", 'K', "Load", "2:1"},
        {"  Load frm\n", 'R', "frm", "2:1"},
    };
    // The array converts to the span without a copy; every row is checked in turn.
    expectUses(cases);
}

// `!name` with nothing before it is a member of the With object, as
// `.name` is, wherever a name can stand.
TEST(StatementActions, BangMembersOfTheWithObject) {
    // A bang member is keyed with the With object's name in front ("rs!Field"); outside any With,
    // "!a" is not recorded, and once "End With" closes the block on the same line, a later ".b" is
    // not bound to rs.
    const UseCase cases[] = {
        {"  With rs\n    !Field = 1\n  End With\n", 'R', "rs!Field", "3:1*"},
        {"  With rs\n    x = ![Field Name] & \"\"\n  End With\n", 'R', "rs![Field Name]", "3:1"},
        {"  With rs\n    x = ![Field Name] & \"\"\n  End With\n", 'R', "x", "3:1*"},
        {"  With rs\n    f(!a, !b)\n  End With\n", 'R', "rs!a", "3:1"},
        {"  With rs\n    f(!a, !b)\n  End With\n", 'R', "rs!b", "3:1"},
        {"  With rs\n    f !a, !b\n  End With\n", 'R', "rs!b", "3:1"},
        {"  With rs: !a = 1: End With\n", 'R', "rs!a", "2:1*"},
        {"  With rs: !a = 1: End With\n  .b = 2\n", 'R', "rs.b", "<none>"},
        {"  With rs\n    Set o = !a.Value\n  End With\n", 'R', "rs!a.Value", "3:1"},
        {"  With rs\n    !a(1)!b = !c\n  End With\n", 'R', "rs!a!b", "3:1*"},
        {"  With rs\n    If !a > 0 Then !b = 1\n  End With\n", 'R', "rs!b", "3:1*"},
        {"  With rs\n    For Each !a In c\n    Next\n  End With\n", 'R', "rs!a", "3:1*"},
        {"  With rs\n    Do While Not !a\n    Loop\n  End With\n", 'R', "rs!a", "3:1"},
        {"  With rs\n    Select Case !a\n    Case !b\n    End Select\n  End With\n", 'R', "rs!b", "4:1"},
        {"  With rs\n    ReDim !a(1)\n  End With\n", 'R', "rs!a", "3:1"},
        {"  !a = 1\n", 'R', "!a", "<none>"},
        {"  x = a!b\n", 'R', "a!b", "2:1"},
        {"  x = a(1)!b\n", 'R', "a!b", "2:1"},
    };
    expectUses(cases);
}

// A line continuation stands for a blank. After the name a statement
// begins with, a blank before ".", "!" or "(" begins the call's first
// argument; anywhere else in a statement the name goes on over it.
TEST(StatementActions, BlanksAndContinuationsBeforeMembersAndArguments) {
    // The rows contrast "Foo _ !Name", where the blank after the statement's first name starts an
    // argument (so no "Foo!Name"), with "z = rs _ !Name", where the name goes on to give
    // "rs!Name".
    const UseCase cases[] = {
        // the first argument of a call statement
        {"  With rs\n    Foo _\n      !Name & x\n  End With\n", 'R', "rs!Name", "4:1"},
        {"  With rs\n    Foo _\n      !Name + x\n  End With\n", 'R', "rs!Name", "4:1"},
        {"  With rs\n    Foo _\n      !Name + x\n  End With\n", 'R', "Foo", "3:1"},
        {"  With rs\n    Foo _\n      !Name + x\n  End With\n", 'R', "Foo!Name", "<none>"},
        {"  With frm\n    MsgBox .Caption\n  End With\n", 'R', "frm.Caption", "3:1"},
        {"  With frm\n    MsgBox _\n      .Caption & x\n  End With\n", 'R', "frm.Caption", "4:1"},
        {"  With rs\n    cbo.AddItem _\n      !Code & \"\"\n  End With\n", 'R', "rs!Code", "4:1"},
        {"  With rs\n    cbo.AddItem _\n      !Code & \"\"\n  End With\n", 'R', "cbo.AddItem", "3:1"},
        {"  Foo (a), b\n", 'R', "Foo", "2:1"},
        {"  Foo _\n    (a), b\n", 'R', "b", "3:1"},
        {"  a(1).b (c)\n", 'R', "a.b", "2:1"},
        // a name going on inside an expression or a declaration
        {"  z = y (1)\n", 'R', "y", "2:1"},
        {"  z = y (1).Value\n", 'R', "y.Value", "2:1"},
        {"  z = y _\n    (1).Value\n", 'R', "y.Value", "2:1"},
        {"  z = rs _\n    !Name & x\n", 'R', "rs!Name", "2:1"},
        {"  z = rs _\n    .Fields(1)\n", 'R', "rs.Fields", "2:1"},
        {"  Call Foo (1)\n", 'R', "Foo", "2:1"},
        {"  Foo a, b (1)\n", 'R', "b", "2:1"},
        {"  Foo (a), b (1).c\n", 'R', "b.c", "2:1"},
        {"  Dim s As String _\n    * 10\n  s = \"\"\n", 'R', "s", "4:1*"},
        {"  Dim s As String _\n    * 10, t\n  t = \"\"\n", 'R', "t", "4:1*"},
    };
    expectUses(cases);
}

// Property and procedure names that are keywords, and members such as .Print, .Line, .End and
// Load, must parse as names and be recorded as references.
TEST(StatementActions, KeywordsUsedAsMemberAndProcedureNames) {
    ParsedModule p;
    p.parse(
        "Public Property Get Name() As String\n"
        "  Name = mName\n"
        "End Property\n"
        "Public Sub Print(ByVal Text As String)\n"
        "  Me.Print Text\n"
        "  x.End = rs.Fields!Type.Value\n"
        "  With Printer\n"
        "    .Print \"a\"\n"
        "    .Line (0, 0)-(10, 10), , B\n"
        "  End With\n"
        "  Load = True\n"
        "  Width = 100\n"
        "End Sub\n");
    EXPECT_EQ(p.errors.str(), "");
    const udtProcedure* print = p.procedure("Print");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(instances(print->References.Find("x.End")), "6:1*");
    EXPECT_EQ(instances(print->References.Find("rs.Fields!Type.Value")), "6:1");
    EXPECT_EQ(instances(print->References.Find("Printer.Print")), "8:1");
    EXPECT_EQ(instances(print->References.Find("Printer.Line")), "9:1");
    EXPECT_EQ(instances(print->References.Find("Load")), "11:1*");
    // A Property Get is looked up under its name with "(Get)" appended, not under its bare name.
    EXPECT_EQ(instances(p.procedure("Name(Get)")->References.Find("Name")), "2:1*");
}

// Name and Open begin their statements only where an argument follows them;
// before a comment, with blanks or without, they are names (a call of a
// procedure of that name), so moving or aligning the comment changes nothing.
TEST(StatementActions, NameAndOpenBeforeACommentAreNames) {
    // A comment straight after Name or Open, with or without blanks, leaves it as a reference;
    // only when an argument follows is it recorded as a keyword.
    const UseCase cases[] = {
        {"  Name'c\n", 'R', "Name", "2:1"},
        {"  Name ' caf\xe9\n", 'R', "Name", "2:1"},
        {"  Name\t\t' c\n", 'R', "Name", "2:1"},
        {"  x = 1: Name ' c\n", 'R', "Name", "2:1"},
        {"  Open ' c\n", 'R', "Open", "2:1"},
        {"  Name a As b ' c\n", 'K', "Name", "2:1"},
        {"  Name a As b ' c\n", 'R', "a", "2:1"},
        {"  Name _\n  a As b\n", 'K', "Name", "2:1"},
        {"  Open f For Input As 1 ' c\n", 'R', "f", "2:1"},
    };
    expectUses(cases);
}

// One #If condition and whether its branch is expected to be the one compiled.
struct ConditionCase {
    const char* condition;
    bool active;
};

TEST(ConditionalCompilation, EachOperatorPrecedenceAndNames) {
    // Worked example: "Win32 = 1 Xor Proj = 2" is -1 Xor -1, which is 0, so false; "Win32 And
    // Proj" is 1 And 2, which is 0, so false; "(Win32 = 1) + 1 = 0" is -1 + 1 = 0, so true.
    // Division and Mod by zero make the condition false without a syntax error.
    const ConditionCase cases[] = {
        {"Win32", true},   // constants file: 1
        {"Win16", false},  // constants file: 0
        {"Undefined", false},
        {"Not Undefined", true},
        {"Undefined = 1", false},
        {"Proj = 2", true},    // project line: 2
        {"Win32 = 7", false},  // the constants file wins over #Const
        {"Local = 5", true},   // #Const in the file
        {"7 \\ 2 = 3", true},
        {"2 ^ 3 = 8.000000", true},
        {"7 / 2 = 3.500000", true},
        {"&H10 > 15", true},
        {"&HFFFF = -1", true},
        {"10 < 9", false},
        {"0 < 10", true},
        {"1 + 2 * 3 = 7", true},
        {"(1 + 2) * 3 = 9", true},
        {"2 - 3 - 4 = -5", true},
        {"7 Mod 4 = 3", true},
        {"\"a\" & \"b\" = \"ab\"", true},
        {"Win32 And Win16", false},
        {"Win32 Or Win16", true},
        {"Win32 Xor Win32", false},
        {"0 Eqv 0", true},
        {"1 Imp 0", true},
        // a truth value meeting And, Or, Xor, Not or arithmetic is -1 or 0
        {"Win32 = 1 And Proj = 2", true},
        {"(Win32 = 1) And (Proj = 2)", true},
        {"(Win32 = 1) And (Proj = 3)", false},
        {"Not Undefined And Not Win16", true},
        {"Not Win32 And Not Win16", false},
        {"Win32 And Not Win16", true},  // 1 And -1
        {"Win32 = 1 Xor Proj = 2", false},
        {"(Win32 = 1) + 1 = 0", true},
        {"-(Proj = 2) = 1", true},
        {"(Win32 = 0) Or (Proj = 2)", true},
        {"(Win32 = 0) Or (Proj = 0)", false},
        {"Win32 And Proj", false},  // 1 And 2
        {"Proj Or Win32 = 3", true},
        {"Win32 >= 1", true},
        {"Proj <= 1", false},
        {"Proj <> 2", false},
        {"Proj <> 1", true},  // not-equal, not "<"
        {"Undefined <> 0", false},
        {"\"a\" <> \"b\"", true},
        {"1 \\ 0 = 0", false},
        {"Not (1 Mod 0)", false},
        {"-Win32 = -1", true},
    };
    for (const ConditionCase& c : cases) {
        ParsedModule p;
        // These constants come from the constants table, and for Win32 its value 1 wins over the
        // module's "#Const Win32 = 7".
        p.constants.AddConstant("Win32", "1");
        p.constants.AddConstant("Win16", "0");
        p.constants.AddConstant("Proj", "2");
        // Each case gets a fresh module whose #If branch declares a and whose #Else declares b, so
        // the declared name shows which branch was taken.
        p.parse(std::string("#Const Local = 2 + 3\n#Const Win32 = 7\n#If ") + c.condition +
                " Then\nDim a\n#Else\nDim b\n#End If\n");
        EXPECT_EQ(p.errors.str(), "") << c.condition;
        // Exactly one of a and b must exist: a when the condition holds, b otherwise.
        EXPECT_EQ(p.element("(declarations)", "a") != nullptr, c.active) << c.condition;
        EXPECT_EQ(p.element("(declarations)", "b") != nullptr, !c.active) << c.condition;
    }
}

// Checks that only the first true branch of an #If/#ElseIf chain is compiled, and that a false
// outer #If hides nested blocks, declarations, procedures and #Const lines.
TEST(ConditionalCompilation, BranchesNestingAndInactiveCode) {
    ParsedModule p;
    p.constants.AddConstant("B", "1");
    p.parse(
        "#If A Then\n"
        "Dim inA\n"
        "#ElseIf B Then\n"
        "Dim inB\n"
        "#ElseIf 1 Then\n"
        "Dim inSecondTrue\n"
        "#Else\n"
        "Dim inElse\n"
        "#End If\n"
        "#If 0 Then\n"
        "  #If 1 Then\n"
        "Dim nested\n"
        "  #End If\n"
        "Dim afterNested\n"
        "#Const Hidden = 1\n"
        "Sub Hidden()\n"
        "  x = 1 +\n"
        "End Sub\n"
        "#End If\n"
        "#If Hidden Then\n"
        "Dim hiddenSeen\n"
        "#End If\n"
        "Dim after\n");
    // A is undefined and B is 1, so only inB is compiled; "#ElseIf 1" comes after a true branch
    // and is skipped. Hidden's #Const sits in a false branch, so "#If Hidden" is false.
    for (const char* name : {"inA", "inSecondTrue", "inElse", "nested", "afterNested", "hiddenSeen"})
        EXPECT_EQ(p.element("(declarations)", name), nullptr) << name;
    EXPECT_NE(p.element("(declarations)", "inB"), nullptr);
    EXPECT_NE(p.element("(declarations)", "after"), nullptr);
    // The Sub inside the false branch creates no procedure.
    EXPECT_EQ(p.procedure("Hidden"), nullptr);
    // The broken line inside the false branch is still parsed and reported.
    EXPECT_EQ(p.errors.str(), "test.bas:17: syntax error\n");
}

// Each bad line yields one report naming its file and line; the lines around it are still
// declared.
TEST(SyntaxErrors, ABadLineIsSkippedReportedAndTheParseGoesOn) {
    ParsedModule p;
    p.parse("Dim a\nDim = = 3\nx = (1 + \nDim b\n", "m.bas");
    EXPECT_EQ(p.errors.str(), "m.bas:2: syntax error\nm.bas:3: syntax error\n");
    // The count held by the parser matches the two lines reported.
    EXPECT_EQ(p.parser->syntaxErrorCount(), 2);
    EXPECT_NE(p.element("(declarations)", "a"), nullptr);
    EXPECT_NE(p.element("(declarations)", "b"), nullptr);
}

// What a bad line read before its error stays read: the names and the
// statement completed before the token that could not follow.
TEST(SyntaxErrors, ABadLineKeepsWhatWasReadBeforeTheError) {
    const UseCase cases[] = {
        // clang-format off
        {"  x = a.b )\n", 'R', "x", "2:1*"},
        {"  x = a.b )\n", 'R', "a.b", "2:1"},
        {"  x = f(a) )\n", 'R', "f", "2:1"},
        {"  x = f(a) )\n", 'R', "x", "2:1*"},
        {"  y = a. )\n", 'R', "y", "2:1"},
        {"  y = a. )\n", 'R', "a", "<none>"},
        {"  f(a, b c\n", 'R', "a", "2:1"},
        // clang-format on
    };
    for (const UseCase& c : cases) {
        ParsedModule p;
        p.parse(std::string("Sub S()\n") + c.body + "End Sub\n", "m.bas");
        EXPECT_EQ(p.errors.str(), "m.bas:2: syntax error\n") << c.body;
        const udtProcedure* s = p.procedure("S");
        ASSERT_NE(s, nullptr);
        // "y = a. )" records y without the assigned mark and no a, because the member chain broke
        // before it ended.
        EXPECT_EQ(instances(s->References.Find(c.name)), c.expected) << c.body << " / " << c.name;
    }
}

// A line that does not parse leaves nothing for the lines after it: no With
// object, no pending declaration, no variable of a refused declaration.
TEST(SyntaxErrors, ADroppedLineLeavesNoStateBehind) {
    ParsedModule p;
    p.parse(
        "Private Declare PtrSafe Function F Lib \"k\" () As Long\n"
        "Dim a, b )\n"
        "Sub S(ByVal x As Long, y\n"
        "Sub T()\n"
        "  With frm\n"
        "    With rs: x = 1 )\n"
        "    .Caption = 1\n"
        "    With rs )\n"
        "    .Width = 1\n"
        "    End With: x = 1 )\n"
        "    .Height = 1\n"
        "  End With\n"
        "  .Top = 1\n"
        "End Sub\n",
        "m.bas");
    EXPECT_EQ(p.errors.str(),
              "m.bas:1: syntax error\nm.bas:2: syntax error\nm.bas:3: syntax error\nm.bas:6: syntax error\n"
              "m.bas:8: syntax error\nm.bas:10: syntax error\n");
    for (const char* name : {"Declare", "PtrSafe", "a", "b", "x", "y"})
        EXPECT_EQ(p.element("(declarations)", name), nullptr) << name;
    EXPECT_EQ(p.module->DeclaredProcedures.size(), 0u);
    const udtProcedure* t = p.procedure("T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->DataElements.size(), 0u);
    EXPECT_EQ(instances(t->References.Find("frm.Caption")), "7:1*");
    EXPECT_EQ(instances(t->References.Find("frm.Width")), "9:1*");
    EXPECT_EQ(instances(t->References.Find("frm.Height")), "11:1*");
    EXPECT_EQ(instances(t->References.Find("rs.Caption")), "<none>");
    EXPECT_EQ(t->References.Find(".Top"), nullptr);
    EXPECT_EQ(instances(t->References.Find("frm.Top")), "<none>");
}

// A statement completed before the error of its line is dropped with it.
TEST(SyntaxErrors, DeclarationsOfADroppedLineAreUndone) {
    ParsedModule p;
    p.parse(
        "Dim a\n"
        "Dim b: Const c = 1: Dim a As Long )\n"
        "Private Type T )\n"
        "Sub S(): Dim d )\n"
        "Sub U()\n"
        "  Dim e\n"
        "End Sub\n",
        "m.bas");
    EXPECT_EQ(p.errors.str(), "m.bas:2: syntax error\nm.bas:3: syntax error\nm.bas:4: syntax error\n");
    ASSERT_NE(p.element("(declarations)", "a"), nullptr);
    EXPECT_EQ(p.element("(declarations)", "a")->DataType, "Variant");
    for (const char* name : {"b", "c", "d"}) EXPECT_EQ(p.element("(declarations)", name), nullptr) << name;
    EXPECT_EQ(p.module->UserDefinedTypes.size(), 0u);
    EXPECT_EQ(p.procedure("S"), nullptr);
    // S never opened, so U is a normal procedure and e belongs to it, not to the module
    // declarations.
    EXPECT_NE(p.element("U", "e"), nullptr);
}

// A block's end on a dropped line still ends it: the lines after it are no
// members.
TEST(SyntaxErrors, ABlockEndOnADroppedLineStillEndsTheBlock) {
    // "End Type )" and "End Enum )" are reported, yet they still close their blocks, so v and w
    // become module variables and not members.
    ParsedModule p;
    p.parse("Private Type T\n  m As Long\nEnd Type )\nDim v\nEnum E\n  A\nEnd Enum )\nDim w\n", "m.bas");
    EXPECT_EQ(p.errors.str(), "m.bas:3: syntax error\nm.bas:7: syntax error\n");
    ASSERT_EQ(p.module->UserDefinedTypes.size(), 1u);
    EXPECT_NE(p.module->UserDefinedTypes.at(0)->FindMember("m"), nullptr);
    ASSERT_EQ(p.module->Enumerations.size(), 1u);
    for (const char* name : {"v", "w"}) {
        ASSERT_NE(p.element("(declarations)", name), nullptr) << name;
        EXPECT_EQ(p.element("(declarations)", name)->DataClass, "Variable") << name;
    }
}

TEST(SyntaxErrors, AnErrorAfterAColonOrALabelSkipsJustItsLine) {
    ParsedModule p;
    p.parse("Dim a\nx = 1 : Else y\nlbl: = 2\n10 Else )\nDim b\n", "m.bas");
    EXPECT_EQ(p.errors.str(), "m.bas:2: syntax error\nm.bas:3: syntax error\nm.bas:4: syntax error\n");
    EXPECT_NE(p.element("(declarations)", "b"), nullptr);
}

// A NUL byte in a source file reads as a blank, wherever it stands.
TEST(StatementActions, NulBytesReadAsBlanks) {
    using namespace std::string_literals;
    // The s suffix makes a std::string that keeps the embedded NULs; a plain literal would end at
    // the first one.
    ParsedModule p;
    p.parse("\0Sub S()\n  x\0=\0\0y\n\0\0  z = x\nEnd Sub\n\0"s);
    EXPECT_EQ(p.errors.str(), "");
    udtProcedure* s = p.procedure("S");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(instances(s->References.Find("x")), "2:1* 3:1");
    EXPECT_EQ(instances(s->References.Find("y")), "2:1");
    EXPECT_EQ(instances(s->References.Find("z")), "3:1*");
}

// Constructs found in real projects; each once made a line fail.
TEST(SyntaxErrors, ConstructsOfRealCodeParse) {
    // Each entry is one or more lines that must parse without error inside a Sub; several check
    // continuations, spaced argument lists, dates and hex literals.
    const char* cases[] = {
        "Load = True",
        "Reset = CreatePath",
        "Private Declare Function RegOpenKeyEx Lib \"advapi32.dll\" Alias _\n    \"RegOpenKeyExA\" (ByVal hKey As "
        "Long) As Long",
        "Private Type T\n  vItems()         As T_Item\nEnd Type",
        "w = g.MeasureString _\n      (o.Text( _\n        Round(1) _\n        ).Value, _\n       f).Width",
        "If x _\n  .Value = 0 Then y = 1",
        "d = #December, 24, 2000#",
        "d = #01/Oct/2022#",
        "n = &10 + &04",
        "ElseIf i = 2 Then Statement",
        "Circle (x, y), r, , , , 0.5",
        "Line -(x2, y2), vbRed, BF",
        "Me.PSet Step(1, 1)",
        "Get #1, , rec",
        "Line Input #f, s",
        "Lock #1, 1 To 5",
        "Name sOld As sNew",
        "Mid$(s, 1, 1) = \"x\"",
        "LSet a = b",
        "RaiseEvent Changed(\"x\")",
        "Implements IThing",
        "x = AddressOf WndProc",
        "If TypeOf c Is TextBox Then Exit Sub",
        "On Local Error Resume Next",
        "Erase a, b",
        "Stop: End",
        "Width #1, 80",
        "Write #1, a, b",
        "Seek #1, 10",
        "GoSub 100",
        "If a Then 100",
        "Select Case True: Case Is >= 5: End Select",
        "x = y Like \"a*\" Or Not z",
        "SendMessage h, 1, ByVal 0&, ByVal s",
        "Open \"f\" For Random Access Read Write Lock Read As f Len = 10",
        "Close",
        "x = -2 ^ 2",
        "Dim a As Integer: a = 5",
        "Else: x = 1",
        "Public Sub New_()",
        "Attribute v.VB_VarUserMemId = 0",
        "Foo _\n    !Name & x",
        "Dim s As String _\n    * 10",
        "z = y (1)",
        "z = y _\n    (1)",
        "With rs\nIf Not .EOF Then\nDo While Not .EOF\ncboAgencias.AddItem _\n!cAgeCodigo & \"\"\nLoop\nEnd If\nEnd "
        "With",
        "Call Foo (1)",
        "If x (1) Then y = a (2, 3) + b (c (4))",
        "ReDim v (1 To n)",
    };
    for (const char* c : cases) {
        ParsedModule p;
        // The entries have no final newline, so one is added before "End Sub".
        p.parse(std::string("Sub S()\n") + c + "\nEnd Sub\n");
        EXPECT_EQ(p.errors.str(), "") << c;
    }
}

// Drives GrammarActions without the grammar, so each call stands for one reduced rule; beginModule
// must come first so that the actions have a module and declarations procedure to add to.
TEST(GrammarActionsDirect, BlockEndsAndOwnershipRules) {
    ConstantsTable constants;
    GrammarActions a(constants);
    udtModule module;
    udtProcedure* declarations = module.AddProcedure(std::make_unique<udtProcedure>(), "(declarations)");
    a.beginModule(module, *declarations);

    // An End Type or End Enum with no open block adds nothing.
    a.endType();
    a.endEnum();
    EXPECT_EQ(module.UserDefinedTypes.size(), 0u);
    EXPECT_EQ(module.Enumerations.size(), 0u);

    // A module-level array named by ReDim is pending; the next procedure head
    // must not take it over as an argument.
    StackElement none;
    // The empty StackElement values stand for an item with no bounds and no type; the Dim declares
    // arr in the module declarations.
    a.variableItem(false, Token{"arr", 1}, none, none);
    a.variableStatement(Token{"Dim", 1});
    StackElement redimName;
    redimName.Text1 = "arr";
    // ReDim of arr leaves one pending declaration, so the count goes to 1.
    a.redimItem(redimName);
    EXPECT_EQ(a.pendingCount(), 1u);
    // A procedure head clears the pending list instead of taking arr as a parameter of P, and arr
    // stays with the declarations.
    a.procedureHead(Token{"Sub", 3}, Token{"P", 3}, none);
    EXPECT_EQ(a.pendingCount(), 0u);
    EXPECT_EQ(module.Procedures.Find("P")->DataElements.size(), 0u);
    EXPECT_EQ(declarations->FindDataElement("arr")->Parent, declarations);

    // No fixed limit on pending declarations.
    a.enumHead(Token{"Enum", 4}, Token{"Big", 4});
    // Enum members with an empty name all map to one key, so the 600 named ones plus that key give
    // 601 members.
    for (int i = 0; i < 600; ++i) a.enumMember(Token{"", 5 + i}, none);
    for (int i = 0; i < 600; ++i) {
        std::string name("m");
        name += std::to_string(i);
        a.enumMember(Token{name, 5 + i}, none);
    }
    a.endEnum();
    ASSERT_EQ(module.Enumerations.size(), 1u);
    EXPECT_EQ(module.Enumerations.at(0)->Members.size(), 601u);  // the 600 unnamed ones share one key
    EXPECT_EQ(module.Enumerations.at(0)->Members.Find("m599")->DataClass, "Member - Enum");

    // A new file starts with nothing pending and no open block or With.
    a.typeHead(Token{"Type", 1}, Token{"Open", 1});
    a.withStatement(Token{"With", 2}, redimName);
    udtModule next;
    udtProcedure* nextDecl = next.AddProcedure(std::make_unique<udtProcedure>(), "(declarations)");
    // beginModule drops the open With and Type, so withDepth is 0 and the following endType adds
    // no type to next.
    a.beginModule(next, *nextDecl);
    EXPECT_EQ(a.withDepth(), 0u);
    a.endType();
    EXPECT_EQ(next.UserDefinedTypes.size(), 0u);
}

// Outside a With, a lone ".Caption" is not recorded, while a chain ".Font.Bold" is recorded under
// its dotted name. Inside "With frm", nameUse rewrites the member's text to "frm.Caption", and
// assignment marks it as assigned.
TEST(GrammarActionsDirect, NameUsesWithAndWithoutAWithBlock) {
    ConstantsTable constants;
    GrammarActions a(constants);
    udtModule module;
    udtProcedure* p = module.AddProcedure(std::make_unique<udtProcedure>(), "(declarations)");
    a.beginModule(module, *p);

    StackElement member;
    a.withMemberStart(Token{".", 3}, Token{"Caption", 3}, member);
    a.nameUse(member);
    // The lone member leaves References empty.
    EXPECT_EQ(p->References.size(), 0u);

    StackElement chain;
    a.withMemberStart(Token{".", 4}, Token{"Font", 4}, chain);
    a.memberAccess(chain, Token{".", 4}, Token{"Bold", 4});
    a.nameUse(chain);
    EXPECT_EQ(instances(p->References.Find(".Font.Bold")), "4:1");

    StackElement object;
    object.Text1 = "frm";
    a.withStatement(Token{"With", 5}, object);
    StackElement inner;
    a.withMemberStart(Token{".", 6}, Token{"Caption", 6}, inner);
    a.nameUse(inner);
    // The rewrite happens in nameUse itself, before assignment runs.
    EXPECT_EQ(inner.Text1, "frm.Caption");
    a.assignment(inner);
    EXPECT_EQ(instances(p->References.Find("frm.Caption")), "6:1*");
    // endWith pops the With and records "End With" as a keyword on its line.
    a.endWith(Token{"End With", 7});
    EXPECT_EQ(a.withDepth(), 0u);
    EXPECT_EQ(instances(p->Keywords.Find("End With")), "7:1");
}

TEST(CVBParserApi, PumpCancelsEveryThirtiethLine) {
    ParsedModule p;
    p.constants.AddBuiltIns();
    // A new parser is built with the built-in constants and given the fixture's error stream,
    // replacing the fixture's own.
    p.parser = std::make_unique<CVBParser>(p.project, p.constants);
    p.parser->setErrorStream(&p.errors);
    std::vector<int> pumped;
    int calls = 0;
    p.parser->setPump([&] { return ++calls == 2; });
    std::string source;
    // Lines end in CR LF, so the pump's line count must treat CR LF as one line end.
    for (int i = 1; i <= 100; ++i) source += "Dim v" + std::to_string(i) + "\r\n";
    auto m = std::make_unique<udtModule>();
    udtProcedure* decl = m->AddProcedure(std::make_unique<udtProcedure>(), "(declarations)");
    // parse() needs a current module, so the module and its declarations procedure are made
    // current first.
    p.parser->beginModule(*m, *decl);
    EXPECT_FALSE(p.parser->parse(source, "c.bas"));
    EXPECT_EQ(p.parser->cancelFlag(), -1);
    EXPECT_EQ(calls, 2);
    EXPECT_NE(decl->FindDataElement("v60"), nullptr);
    EXPECT_EQ(decl->FindDataElement("v61"), nullptr);
}

}  // namespace
}  // namespace ksvb5p

namespace ksvb5p {
namespace {

// Which lines carry a line number, and which lines a "_" continues, are
// decided by the source-line rules the formatter reads lines with as well:
// a line number is digits in the first column followed by a blank, a colon,
// a comment or the line's end; a "_" continues only standing alone, in code,
// in a comment and in a Rem remark, whatever blanks follow it.
TEST(LineNumbers, TheEngineReadsThemAsEveryOtherReaderDoes) {
    const struct {
        const char* body;    // the lines of Sub S, which starts on line 1
        const char* labels;  // the labels of S, blank-separated
        const char* errors;  // the lines that do not parse, blank-separated
    } cases[] = {
        {"10 x = 1\n", "10", ""},
        {"20: x = 1\n", "20", ""},
        {"30\n", "30", ""},
        {"40'note\n", "40", ""},
        {"50\t' note\n", "50", ""},
        {"  60 x = 1\n", "", "2"},
        {"7x = 1\n", "", "2"},
        {"x = Foo(1, _\n2 * 3)\n", "", ""},
        {"' note _\n80 still the note\n", "", ""},
        {"' note _\t\n80 still the note\n", "", ""},
        {"x = 1 ' note _ \n90 still the note\n", "", ""},
        {"' note _\n_\n80 still the note\n", "", ""},
        {"Rem note _\n80 still the note\n", "", ""},
        {"Rem _\n80 still the note\n", "", ""},
        {"x = 1: REM caf\xe9 _\t\n  more _\n90 still the note\n", "", ""},
        {"10 Rem note_\n20 x = 1\n", "10 20", ""},
        {"Rem note _x\n30 x = 1\n", "30", ""},
        {"x = Foo(1,_\n2 * 3)\n", "2", "2 3"},
        {"x = \"a\"&_\n\"b\"\n", "", "2 3"},
        {"x = 1 + _\n_\n2\n", "", ""},
    };
    for (const auto& c : cases) {
        ParsedModule p;
        p.parse(std::string("Sub S()\n") + c.body + "End Sub\n", "m.bas");
        std::string errors;
        // The blank-separated line list is turned into the exact error text, one "m.bas:N: syntax
        // error" line per number.
        for (std::string_view rest = c.errors; !rest.empty();) {
            std::size_t blank = rest.find(' ');
            errors += "m.bas:" + std::string(rest.substr(0, blank)) + ": syntax error\n";
            rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        }
        EXPECT_EQ(p.errors.str(), errors) << c.body;
        const udtProcedure* s = p.procedure("S");
        ASSERT_NE(s, nullptr) << c.body;
        std::string labels;
        // The labels are joined with single blanks, in the order S holds them.
        for (std::size_t i = 0; i < s->Labels.size(); ++i) labels += (i ? " " : "") + s->Labels.at(i)->Name;
        EXPECT_EQ(labels, c.labels) << c.body;
    }
}

}  // namespace
}  // namespace ksvb5p
