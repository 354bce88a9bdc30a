/*
 * Parses small VB sources through test::ParsedModule and checks the model the grammar actions
 * build. The checks cover data elements of each kind of declaration, procedure heads, Declare
 * statements and events, options, DefType letters, labels, line counts, designer headers with
 * their controls, and class attributes. Every test first expects the syntax error text to be
 * empty, so a source that fails to parse shows up as a failure rather than as a missing item.
 * Items are looked up in the parsed module by procedure key, Type, Enum or Declare name, and their
 * fields are compared as text.
 */
#include <gtest/gtest.h>

#include "parser_engine/grammar/tests/parse_fixture.h"

namespace ksvb5p {
namespace {

using test::ParsedModule;

// Renders a flag as "True" or "False", the words the expected strings in the tables use.
std::string boolText(bool b) { return b ? "True" : "False"; }

// Maps a field name used in the expected strings to that field's value as text. An unknown name
// yields a marker text that can never equal an expected value, so a misspelt field name fails the
// test instead of passing it.
std::string field(const udtDataElement& e, std::string_view name) {
    if (name == "ArgOption") return e.ArgOption;
    if (name == "ConstantValue") return e.ConstantValue;
    if (name == "DataClass") return e.DataClass;
    if (name == "DataType") return e.DataType;
    if (name == "Dimension") return e.Dimension;
    if (name == "IsStatic") return boolText(e.IsStatic);
    if (name == "IsArray") return boolText(e.IsArray);
    if (name == "IsConstant") return boolText(e.IsConstant);
    if (name == "IsOptional") return boolText(e.IsOptional);
    if (name == "IsParamArray") return boolText(e.IsParamArray);
    if (name == "IsPreserved") return boolText(e.IsPreserved);
    if (name == "IsDefaultedDataType") return boolText(e.IsDefaultedDataType);
    if (name == "IsWithEvents") return boolText(e.IsWithEvents);
    if (name == "LineNumber") return std::to_string(e.LineNumber);
    if (name == "Name") return e.Name;
    if (name == "Scope") return e.Scope;
    if (name == "TypeName") return e.TypeName;
    if (name == "TypeChar") return e.TypeChar;
    return "<no field " + std::string(name) + ">";
}

// One element check: the source to parse, where to look for the element, the element's name, and
// the fields it must have.
struct ElementCase {
    const char* source;
    const char* procedure;  // "(declarations)", a procedure key, or "T:<Type>" / "E:<Enum>" / "D:<Declare>"
    const char* element;
    const char* expected;  // "Field=value;Field=value"
};

// Picks the container from the prefix of `where`: a Type's or an Enum's members, or a Declare's
// arguments. Without a prefix, `where` is a procedure key handed to the fixture. An unknown Type,
// Enum or Declare gives null, which the caller asserts against.
const udtDataElement* findElement(const ParsedModule& p, std::string_view where, std::string_view name) {
    if (where.substr(0, 2) == "T:") {
        auto* t = p.module->UserDefinedTypes.Find(where.substr(2));
        return t ? t->FindMember(name) : nullptr;
    }
    if (where.substr(0, 2) == "E:") {
        auto* t = p.module->Enumerations.Find(where.substr(2));
        return t ? t->FindMember(name) : nullptr;
    }
    if (where.substr(0, 2) == "D:") {
        auto* d = p.module->DeclaredProcedures.Find(where.substr(2));
        return d ? d->FindDataElement(name) : nullptr;
    }
    return p.element(where, name);
}

// The table shows how source text is rendered in the model. Continued lines join with one blank
// ("\"a\" & \"b\""). Dimension lists drop the blank after each comma but keep the blanks inside a
// bound ("(-5 To n - 1,2)"). A fixed string type is stored as "As String * n" and a New type as
// "New Collection". Global becomes scope Public. With DefInt A-C, X-Y, b and y are Integer while z
// falls back to Variant. A second Dim of d keeps the first declaration's Integer type and line.
TEST(DeclarationActions, DataElementsOfEveryKindOfDeclaration) {
    const ElementCase cases[] = {
        {"DefInt A-C, X-Y\nDim b, y, z\n", "(declarations)", "b",
         "DataType=Integer;IsDefaultedDataType=True;DataClass=Variable"},
        {"DefInt A-C, X-Y\nDim b, y, z\n", "(declarations)", "y", "DataType=Integer;IsDefaultedDataType=True"},
        {"DefInt A-C, X-Y\nDim b, y, z\n", "(declarations)", "z", "DataType=Variant;IsDefaultedDataType=True"},
        {"DefStr S\nDefLng L-M\nPublic s1, m1\n", "(declarations)", "m1", "DataType=Long;Scope=Public"},
        {"Dim s$\n", "(declarations)", "s", "DataType=String;TypeChar=$;IsDefaultedDataType=False"},
        {"Private Const A = 5, B As Long = 6\n", "(declarations)", "A",
         "Scope=Private;DataClass=Constant;IsConstant=True;ConstantValue=5;DataType="},
        {"Private Const A = 5, B As Long = 6\n", "(declarations)", "B", "DataType=Long;ConstantValue=6;LineNumber=1"},
        {"Global Const G$ = \"a\" & _\n   \"b\"\n", "(declarations)", "G",
         "Scope=Public;ConstantValue=\"a\" & \"b\";TypeChar=$"},
        {"Const H = &H10&\n", "(declarations)", "H", "Scope=;ConstantValue=&H10&"},
        {"Dim a(1 To 10, 5) As Long\n", "(declarations)", "a", "Dimension=(1 To 10,5);IsArray=True;DataType=Long"},
        {"Public gList() As String\n", "(declarations)", "gList", "Dimension=();IsArray=True;Scope=Public"},
        {"Private WithEvents btn As VB.CommandButton\n", "(declarations)", "btn",
         "IsWithEvents=True;DataType=VB.CommandButton"},
        {"Dim c As New Collection\n", "(declarations)", "c", "DataType=New Collection"},
        {"Dim f As String * 10\n", "(declarations)", "f", "DataType=As String * 10"},
        {"Dim f As String _\n  * 10, g\n", "(declarations)", "f", "DataType=As String * 10;LineNumber=1"},
        {"Dim f As String _\n  * 10, g\n", "(declarations)", "g", "DataType=Variant;LineNumber=1"},
        {"Private Type T\n  Name As String _\n    * 40\n  v As Long\nEnd Type\n", "T:T", "Name",
         "DataType=As String * 40;LineNumber=2"},
        {"Private Type T\n  Name As String _\n    * 40\n  v As Long\nEnd Type\n", "T:T", "v",
         "DataType=Long;LineNumber=4"},
        {"Public Function F(ByVal n As Integer, Optional x)\nEnd Function\n", "F", "n",
         "DataClass=Argument;ArgOption=ByVal;DataType=Integer;IsOptional=False"},
        {"Public Function F(ByVal n As Integer, Optional x)\nEnd Function\n", "F", "x",
         "IsOptional=True;DataType=Variant;IsDefaultedDataType=True;ArgOption="},
        {"Sub S(Optional ByRef k As Long = 3, ParamArray v() As Variant)\nEnd Sub\n", "S", "k",
         "IsOptional=True;ArgOption=ByRef"},
        {"Sub S(Optional ByRef k As Long = 3, ParamArray v() As Variant)\nEnd Sub\n", "S", "v",
         "IsParamArray=True;Dimension=();IsArray=True"},
        {"Sub S()\n  Static n As Integer\n  Dim m\nEnd Sub\n", "S", "n", "IsStatic=True;Scope=;LineNumber=2"},
        {"Static Sub S()\n  Dim m\nEnd Sub\n", "S", "m", "IsStatic=False;DataClass=Variable"},
        {"Private Type T\n  Id As Long\n  Name As String * 40\n  v() As T2\nEnd Type\n", "T:T", "Name",
         "DataType=As String * 40;TypeName=T;DataClass=Member - UDT;Scope=;LineNumber=3"},
        {"Private Type T\n  Id As Long\n  Name As String * 40\n  v() As T2\nEnd Type\n", "T:T", "v",
         "Dimension=();IsArray=True"},
        {"Public Enum K\n  kA\n  kB = 3\nEnd Enum\n", "E:K", "kA",
         "DataType=Enum;ConstantValue=;DataClass=Member - Enum;LineNumber=2"},
        {"Public Enum K\n  kA\n  kB = 3\nEnd Enum\n", "E:K", "kB", "ConstantValue=3;TypeName=K;IsConstant=True"},
        {"Private Declare Function GetTickCount Lib \"kernel32\" Alias \"GetTickCountA\" (ByVal x As Long) As Long\n",
         "D:GetTickCount", "x", "DataClass=Argument;ArgOption=ByVal;DataType=Long"},
        {"Dim a() As Long\nSub S()\n  ReDim Preserve a(1 To 5)\nEnd Sub\n", "(declarations)", "a", "IsPreserved=True"},
        {"Dim a() As Long\nSub S()\n  Dim b()\n  ReDim Preserve b(2)\nEnd Sub\n", "S", "b", "IsPreserved=False"},
        {"Dim a() As Long\nSub S()\n  ReDim a(2)\n  Dim q\nEnd Sub\n", "(declarations)", "a",
         "IsPreserved=False;Scope="},
        {"Dim d As Integer\nDim d As String\n", "(declarations)", "d", "DataType=Integer;LineNumber=1"},
        // a default value is no constant of the argument
        {"Sub S(Optional x = \"a\", Optional ByVal y As Long = -1)\nEnd Sub\n", "S", "x",
         "IsOptional=True;ConstantValue=;DataType=Variant;IsDefaultedDataType=True"},
        {"Sub S(Optional x = \"a\", Optional ByVal y As Long = -1)\nEnd Sub\n", "S", "y",
         "IsOptional=True;ArgOption=ByVal;ConstantValue=;DataType=Long;IsDefaultedDataType=False"},
        {"DefDbl D\nSub S(dx, d$)\nEnd Sub\n", "S", "dx", "DataType=Double;IsDefaultedDataType=True"},
        {"DefDbl D\nSub S(dx, d$)\nEnd Sub\n", "S", "d", "DataType=String;IsDefaultedDataType=False;TypeChar=$"},
        {"Const X = 1 + 2, Y = -5\n", "(declarations)", "X", "ConstantValue=1 + 2"},
        {"Dim a(-5 To n - 1,  2) As Long\n", "(declarations)", "a", "Dimension=(-5 To n - 1,2)"},
        {"Dim b(1 To _\n   10)\n", "(declarations)", "b", "Dimension=(1 To 10);LineNumber=1"},
        {"Public Enum E\n  eA = &H10 Or 2\nEnd Enum\n", "E:E", "eA", "ConstantValue=&H10 Or 2;TypeChar="},
        {"Friend Static Sub S()\n  Static k\nEnd Sub\n", "S", "k", "IsStatic=True;DataType=Variant"},
        {"Dim a As Long, WithEvents w As VB.Form, c(2)\n", "(declarations)", "a", "IsWithEvents=False;DataType=Long"},
        {"Dim a As Long, WithEvents w As VB.Form, c(2)\n", "(declarations)", "w", "IsWithEvents=True;DataType=VB.Form"},
        {"Dim a As Long, WithEvents w As VB.Form, c(2)\n", "(declarations)", "c",
         "IsWithEvents=False;Dimension=(2);DataType=Variant"},
        {"Const P As String = \"p\", Q = P & \"q\", R As Lib.Kind = 3\n", "(declarations)", "R",
         "ConstantValue=3;DataType=Lib.Kind;LineNumber=1"},
    };
    // A fresh ParsedModule for every case, so DefType letters and declarations from one source do
    // not reach the next.
    for (const ElementCase& c : cases) {
        ParsedModule p;
        p.parse(c.source);
        EXPECT_EQ(p.errors.str(), "") << c.source;
        const udtDataElement* e = findElement(p, c.procedure, c.element);
        ASSERT_NE(e, nullptr) << c.source << " / " << c.element;
        std::string_view expected = c.expected;
        // Walks the "Field=value;Field=value" text one pair at a time. The name ends at the first
        // "=" and the value runs to the next ";", so a value may be empty ("DataType=") but may
        // not itself contain ";".
        while (!expected.empty()) {
            std::size_t end = expected.find(';');
            std::string_view pair = expected.substr(0, end);
            std::size_t eq = pair.find('=');
            EXPECT_EQ(field(*e, pair.substr(0, eq)), pair.substr(eq + 1))
                << c.source << " / " << c.element << " / " << pair;
            // No ";" left means this was the last pair; the empty view ends the loop.
            expected = end == std::string_view::npos ? std::string_view() : expected.substr(end + 1);
        }
    }
}

// Trailing comments give the source line of each head that is checked by its line number.
TEST(DeclarationActions, ProcedureHeadsDeclaresAndEvents) {
    ParsedModule p;
    p.parse(
        "Option Explicit\n"
        "Public Declare Function GetTickCount Lib \"kernel32\" Alias \"GetTickCountA\" () As Long\n"  // 2
        "Private Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)\n"
        "Public Event Changed(ByVal What As String)\n"  // 4
        "Public Property Get Value$()\n"                // 5
        "End Property\n"
        "Public Property Let Value$(ByVal v$)\n"
        "End Property\n"
        "Friend Function Total(a As CThing) As CResult\n"  // 9
        "\n"
        "End Function\n"  // 11
        "Private Static Function Names() As String()\n"
        "End Function\n");
    EXPECT_EQ(p.errors.str(), "");

    // Library and Alias keep the quotes they had in the source.
    const udtProcedure* tick = p.module->DeclaredProcedures.Find("GetTickCount");
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->Library, "\"kernel32\"");
    EXPECT_EQ(tick->Alias, "\"GetTickCountA\"");
    EXPECT_EQ(tick->ReturnType, "Long");
    EXPECT_EQ(tick->Scope, "Public");
    EXPECT_EQ(tick->ProcedureType, "Function");
    EXPECT_EQ(tick->LineNumber, 2);
    const udtProcedure* sleep = p.module->DeclaredProcedures.Find("Sleep");
    ASSERT_NE(sleep, nullptr);
    EXPECT_EQ(sleep->ProcedureType, "Sub");
    EXPECT_EQ(sleep->ReturnType, "");
    EXPECT_NE(sleep->FindDataElement("ms"), nullptr);

    const udtProcedure* changed = p.module->UserEvents.Find("Changed");
    ASSERT_NE(changed, nullptr);
    EXPECT_TRUE(changed->IsUserEvent);
    EXPECT_EQ(changed->ProcedureType, "Event");
    EXPECT_NE(changed->FindDataElement("What"), nullptr);

    // The key "VALUE(GET)" finds the procedure whose Name is "Value$(Get)". The key drops the type
    // character and ignores case, while Name keeps both. LineCount 2 counts the head line and the
    // End line.
    const udtProcedure* get = p.procedure("VALUE(GET)");
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get->Name, "Value$(Get)");
    EXPECT_EQ(get->PropertyType, "Get");
    EXPECT_EQ(get->ProcedureType, "Property");
    EXPECT_EQ(get->ReturnType, "String");
    EXPECT_EQ(get->LineCount, 2);
    const udtProcedure* let = p.procedure("Value(Let)");
    ASSERT_NE(let, nullptr);
    EXPECT_EQ(let->ReturnType, "");

    // LineCount 3 includes the empty line between the head and End Function.
    const udtProcedure* total = p.procedure("Total");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->Scope, "Friend");
    EXPECT_EQ(total->LineCount, 3);
    // Non-intrinsic return and argument types are name uses of the head.
    ASSERT_NE(total->References.Find("CResult"), nullptr);
    ASSERT_NE(total->References.Find("CThing"), nullptr);
    EXPECT_EQ(total->References.Find("CThing")->Instances.front().LineNumber, 9);

    // An intrinsic return type such as String() adds no reference, so this function has none.
    const udtProcedure* names = p.procedure("Names");
    ASSERT_NE(names, nullptr);
    EXPECT_TRUE(names->IsStatic);
    EXPECT_EQ(names->ReturnType, "String()");
    EXPECT_EQ(names->References.size(), 0u);
    EXPECT_TRUE(p.module->OptionExplicit);
}

// One procedure head: its source, the key it is found under, and its fields joined by "|".
struct HeadCase {
    const char* source;
    const char* key;       // the key the procedure is found under
    const char* expected;  // "Name|ProcedureType|PropertyType|Scope|ReturnType|IsDefaultedDataType|IsStatic"
};

// Cases to note: Property Get Count() with no As clause gets Variant and is marked defaulted.
// DefLng F gives Fx the type Long, also defaulted. Let and Set heads have an empty return type. A
// type character (Total#) gives Double and is not defaulted.
TEST(DeclarationActions, ProcedureHeadTable) {
    const HeadCase cases[] = {
        {"Public Property Get Value$()\nEnd Property\n", "VALUE(GET)", "Value$(Get)|Property|Get|Public|String|0|0"},
        {"Property Let Value(ByVal v)\nEnd Property\n", "Value(Let)", "Value(Let)|Property|Let|||0|0"},
        {"Friend Property Set Target(ByVal o As Object)\nEnd Property\n", "Target(Set)",
         "Target(Set)|Property|Set|Friend||0|0"},
        {"Private Property Get Count()\nEnd Property\n", "Count(Get)", "Count(Get)|Property|Get|Private|Variant|1|0"},
        {"DefLng F\nFunction Fx()\nEnd Function\n", "Fx", "Fx|Function|||Long|1|0"},
        {"Function Total#(a)\nEnd Function\n", "TOTAL", "Total#|Function|||Double|0|0"},
        {"Global Sub G()\nEnd Sub\n", "G", "G|Sub||Public||0|0"},
        {"Private Static Function Names() As String()\nEnd Function\n", "Names",
         "Names|Function||Private|String()|0|1"},
        {"Function Rs() As ADODB.Recordset\nEnd Function\n", "Rs", "Rs|Function|||ADODB.Recordset|0|0"},
        {"Public Function Forms(ByVal n) As VB.Form()\nEnd Function\n", "Forms",
         "Forms|Function||Public|VB.Form()|0|0"},
    };
    for (const HeadCase& c : cases) {
        ParsedModule p;
        p.parse(c.source);
        EXPECT_EQ(p.errors.str(), "") << c.source;
        const udtProcedure* h = p.procedure(c.key);
        ASSERT_NE(h, nullptr) << c.source;
        // The flags are written as 1 or 0 so that each case fits in one string.
        std::string got = h->Name + "|" + h->ProcedureType + "|" + h->PropertyType + "|" + h->Scope + "|" +
                          h->ReturnType + "|" + (h->IsDefaultedDataType ? "1" : "0") + "|" + (h->IsStatic ? "1" : "0");
        EXPECT_EQ(got, c.expected) << c.source;
    }
}

// DefType is indexed by letter, A at 0. DefLng A-C puts 3 at indexes 0 to 2, and DefStr Z puts 8
// at index 25. D, which no DefType names, holds 12. Labels are recorded in order, including the
// line number 10 and a label that shares its line with a statement.
TEST(DeclarationActions, OptionsDefTypesLabelsAndLineCount) {
    ParsedModule p;
    p.parse(
        "Option Compare Text\n"
        "Option Base 1\n"
        "DefLng A-C\n"
        "DefStr Z\n"
        "Sub S()\n"
        "ErrHandler:\n"
        "10 Beep\n"
        "Retry: x = 1\n"
        "End Sub\n"
        "' trailing comment\n"
        "\n"
        "\n");
    EXPECT_EQ(p.errors.str(), "");
    EXPECT_EQ(p.module->OptionCompare, "Text");
    EXPECT_EQ(p.module->OptionBase, 1);
    EXPECT_EQ(p.module->DefType[0], 3);
    EXPECT_EQ(p.module->DefType[2], 3);
    EXPECT_EQ(p.module->DefType[3], 12);
    EXPECT_EQ(p.module->DefType[25], 8);
    const udtProcedure* s = p.procedure("S");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Labels.size(), 3u);
    EXPECT_EQ(s->Labels.at(0)->Name, "ErrHandler");
    EXPECT_EQ(s->Labels.at(0)->LineNumber, 6);
    EXPECT_EQ(s->Labels.at(1)->Name, "10");
    EXPECT_EQ(s->Labels.at(2)->Name, "Retry");
    // The source has 12 lines, but the two empty lines at the end are not counted; the comment
    // line before them is.
    EXPECT_EQ(p.module->LineCount, 10);

    ParsedModule q;
    q.parse("Option Compare Text\nOption Private Module\n");
    EXPECT_EQ(q.module->OptionCompare, "Binary");
}

// The designer class after Begin gives the module type "Form". Each nested Begin, at any depth
// (lvw sits inside the Frame), becomes a Control element of "(declarations)" with the designer
// class as its DataType and the line of its Begin. The form's own Begin adds no element.
TEST(DeclarationActions, FormHeaderControlsAndAttributes) {
    ParsedModule p;
    p.parse(
        "VERSION 5.00\n"
        "Object = \"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; \"MSCOMCTL.OCX\"\n"
        "Begin VB.Form frmMain \n"
        "   Caption         =   \"Sample\"\n"
        "   BeginProperty Font \n"
        "      Name            =   \"MS Sans Serif\"\n"
        "   EndProperty\n"
        "   Begin VB.CommandButton cmdOK \n"  // 8
        "      Caption         =   \"OK\"\n"
        "   End\n"
        "   Begin VB.Frame fra \n"
        "      Begin MSComctlLib.ListView lvw \n"  // 12
        "      End\n"
        "   End\n"
        "End\n"
        "Attribute VB_Name = \"frmMain\"\n"
        "Attribute VB_Creatable = False\n"
        "Attribute VB_Exposed = False\n"
        "Option Explicit\n"
        "Private Sub cmdOK_Click()\n"
        "    Unload Me\n"
        "End Sub\n",
        "frmMain.frm");
    EXPECT_EQ(p.errors.str(), "");
    EXPECT_EQ(p.module->ModuleType, "Form");
    EXPECT_EQ(p.module->Name, "frmMain");
    EXPECT_FALSE(p.module->IsCreatable);
    const udtDataElement* ok = p.element("(declarations)", "cmdOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->DataClass, "Control");
    EXPECT_EQ(ok->DataType, "VB.CommandButton");
    EXPECT_EQ(ok->LineNumber, 8);
    const udtDataElement* lvw = p.element("(declarations)", "lvw");
    ASSERT_NE(lvw, nullptr);
    EXPECT_EQ(lvw->DataType, "MSComctlLib.ListView");
    EXPECT_EQ(p.element("(declarations)", "frmMain"), nullptr);
    EXPECT_NE(p.procedure("cmdOK_Click"), nullptr);
}

// VB_Exposed = True makes the module public. With no VB_Creatable attribute in the source,
// IsCreatable stays false.
TEST(DeclarationActions, UserControlHeaderGivesItsModuleType) {
    ParsedModule p;
    p.parse(
        "VERSION 5.00\n"
        "Begin VB.UserControl ucGrid \n"
        "   ClientHeight    =   3600\n"
        "   Begin VB.PictureBox pic \n"
        "   End\n"
        "End\n"
        "Attribute VB_Name = \"ucGrid\"\n"
        "Attribute VB_Exposed = True\n",
        "ucGrid.ctl");
    EXPECT_EQ(p.errors.str(), "");
    EXPECT_EQ(p.module->ModuleType, "UserControl");
    EXPECT_TRUE(p.module->IsPublic);
    EXPECT_FALSE(p.module->IsCreatable);
    ASSERT_NE(p.element("(declarations)", "pic"), nullptr);
    EXPECT_EQ(p.element("(declarations)", "pic")->LineNumber, 4);
}

// Attributes before the first procedure set the module: MultiUse = -1 gives IsMultiUse -1, and
// VB_HelpID 2010 goes to the module, not to "(declarations)". An attribute such as
// Name.VB_Description, placed after a procedure head, goes to that procedure instead.
TEST(DeclarationActions, ClassHeaderAndAttributes) {
    ParsedModule p;
    p.parse(
        "VERSION 1.0 CLASS\n"
        "BEGIN\n"
        "  MultiUse = -1  'True\n"
        "  Persistable = 0  'NotPersistable\n"
        "END\n"
        "Attribute VB_Name = \"CCustomer\"\n"
        "Attribute VB_GlobalNameSpace = False\n"
        "Attribute VB_Creatable = True\n"
        "Attribute VB_PredeclaredId = False\n"
        "Attribute VB_Exposed = True\n"
        "Attribute VB_HelpID = 2010\n"
        "Attribute VB_Description = \"A customer\"\n"
        "Public Property Get Name() As String\n"
        "Attribute Name.VB_Description = \"The name\"\n"
        "Attribute Name.VB_HelpID = 7\n"
        "Attribute Name.VB_UserMemId = 0\n"
        "End Property\n",
        "CCustomer.cls");
    EXPECT_EQ(p.errors.str(), "");
    EXPECT_EQ(p.module->ModuleType, "Class");
    EXPECT_EQ(p.module->Name, "CCustomer");
    EXPECT_EQ(p.module->IsMultiUse, -1);
    EXPECT_TRUE(p.module->IsCreatable);
    EXPECT_TRUE(p.module->IsPublic);
    EXPECT_EQ(p.module->HelpId, 2010);
    EXPECT_EQ(p.module->VBDescription, "A customer");
    EXPECT_EQ(p.procedure("(declarations)")->HelpId, 0);
    const udtProcedure* name = p.procedure("Name(Get)");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->VBDescription, "The name");
    EXPECT_EQ(name->HelpId, 7);
}

}  // namespace
}  // namespace ksvb5p
