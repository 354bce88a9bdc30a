/*
 * Tests SourceText, which splits a component file into hidden header and attribute lines and
 * visible code lines, along with the CodeModule edits built on it. Unedited text must come back
 * byte for byte whatever its line ends. Once it is marked edited, it is rebuilt with CR LF
 * throughout and each hidden attribute stays under its line. The edit tests load a fresh
 * FixtureProject for each case and check both the file bytes and the dirty flag.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "automation/tests/raised.h"
#include "ide/tests/fixture.h"
#include "ide/source_text.h"

using namespace ide;
using idetest::crlf;

namespace {

// Only the first occurrence is replaced. A missing pattern fails the test and returns the text
// unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t p = text.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    if (p != std::string::npos) text.replace(p, from.size(), to);
    return text;
}

}  // namespace

TEST(SourceText, HeaderAndAttributeLinesAreHiddenButKept) {
    SourceText st = SourceText::parse(idetest::kFormText);
    EXPECT_EQ(st.preamble(), "VERSION 5.00\r\n");
    // The form block keeps its indentation, so the 23rd character is the first space of the
    // Caption line: "Begin VB.Form Form1 " takes 20 characters and CR LF takes two more.
    EXPECT_EQ(st.formBlock().substr(0, 23), "Begin VB.Form Form1 \r\n ");
    EXPECT_EQ(st.moduleAttributes().substr(0, 29), "Attribute VB_Name = \"Form1\"\r\n");
    // The visible lines are Option Explicit, the blank line and the three lines of cmdGo_Click.
    ASSERT_EQ(st.lines().size(), 5u);
    EXPECT_EQ(st.lines()[0].text, "Option Explicit");

    SourceText cls = SourceText::parse(idetest::kClassText);
    ASSERT_EQ(cls.lines().size(), 5u);
    EXPECT_EQ(cls.lines()[1].text, "Private WithEvents mForm As Form");
    // An attribute naming a member is kept hidden under that member's declaration rather than
    // dropped.
    EXPECT_EQ(cls.lines()[1].hidden, std::vector<std::string>{"Attribute mForm.VB_VarHelpID = -1"});
}

TEST(SourceText, UneditedTextIsWrittenBackByteForByte) {
    // The cases include text with no line end, LF-only text ending in an empty line, and an empty
    // string.
    for (std::string text :
         {std::string(idetest::kModuleText), std::string(idetest::kClassText), std::string(idetest::kFormText),
          std::string("no line end at all"), std::string("Attribute VB_Name = \"M\"\nlf only\n\n"), std::string()}) {
        SourceText st = SourceText::parse(text);
        EXPECT_EQ(st.bytes(), text);
    }
}

TEST(SourceText, EditedTextUsesCrLfAndKeepsHiddenLines) {
    SourceText st = SourceText::parse("Attribute VB_Name = \"M\"\nSub A()\nAttribute A.VB_UserMemId = 0\nEnd Sub");
    // Index 1 is End Sub because the Attribute line is hidden under Sub A() and does not count as
    // a visible line.
    st.lines()[1].text = "End Sub ' done";
    st.markEdited();
    // Once edited, every line ends in CR LF, including the hidden attribute lines that were read
    // with LF and the last line that had no end.
    EXPECT_EQ(st.bytes(),
              crlf({"Attribute VB_Name = \"M\"", "Sub A()", "Attribute A.VB_UserMemId = 0", "End Sub ' done"}));
}

// A file read with bare line feeds (or with mixed ends) and then edited is
// written CR LF throughout, header included; unedited, it stays as read.
TEST(SourceText, AnEditedFileReadWithLineFeedsIsWrittenCrLfThroughout) {
    const std::vector<std::string> form = {"VERSION 5.00",
                                           "Object = \"{X}#1.0#0\"; \"x.ocx\"",
                                           "Begin VB.Form Form1 ",
                                           "   Caption = \"Form1\"",
                                           "   Begin VB.CommandButton Command1 ",
                                           "   End",
                                           "End",
                                           "Attribute VB_Name = \"Form1\"",
                                           "Attribute VB_Creatable = False",
                                           "Option Explicit",
                                           "Private Sub Command1_Click()",
                                           "End Sub"};
    const std::vector<std::string> cls = {"VERSION 1.0 CLASS",
                                          "BEGIN",
                                          "  MultiUse = -1  'True",
                                          "END",
                                          "Attribute VB_Name = \"C\"",
                                          "Public X As Long",
                                          "Attribute X.VB_VarUserMemId = 0",
                                          "Sub A()",
                                          "End Sub"};
    const std::vector<std::string> module = {"Attribute VB_Name = \"M\"", "Sub A()", "End Sub"};
    auto joined = [](const std::vector<std::string>& lines, const char* end) {
        std::string out;
        for (const auto& l : lines) out += l + end;
        return out;
    };
    std::string mixed = joined(form, "\r\n");
    // Only the first line ends in a bare LF, and the rest keep CR LF.
    mixed.replace(mixed.find("VERSION 5.00\r\n"), 14, "VERSION 5.00\n");
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"form, LF", joined(form, "\n"), form},
        {"form, mixed", mixed, form},
        {"class, LF", joined(cls, "\n"), cls},
        {"module, LF", joined(module, "\n"), module},
        {"module, CR LF", joined(module, "\r\n"), module},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceText st = SourceText::parse(c.bytes);
        // Unedited, each input comes back exactly as read. After its last visible line changes,
        // the whole file, header included, must be written with CR LF and end with one.
        EXPECT_EQ(st.bytes(), c.bytes);
        st.lines().back().text += " ' edited";
        st.markEdited();
        std::vector<std::string> expected = c.lines;
        expected.back() += " ' edited";
        EXPECT_EQ(st.bytes(), joined(expected, "\r\n"));
    }
}

TEST(SourceText, SplitLinesKeepsAnEmptyLastLineAfterABreak) {
    // A trailing break yields an empty last line, a lone CR breaks a line as LF does, and empty
    // input yields one empty line.
    EXPECT_EQ(SourceText::splitLines("a\r\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SourceText::splitLines("a\r\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(SourceText::splitLines("a\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SourceText::splitLines(""), (std::vector<std::string>{""}));
}

// Each edit of the module, applied to a freshly loaded fixture, gives these file bytes.
TEST(CodeModuleEdits, EditsGiveTheExpectedFileBytes) {
    const std::string base = idetest::kModuleText;
    struct Case {
        const char* what;
        std::function<void(CodeModule&)> edit;
        std::string expected;
    };
    std::vector<Case> cases = {
        {"insert before line 2", [](CodeModule& m) { m.InsertLines(2, "' new one\r\n' new two"); },
         replaced(base, "' module comment\r\n", "' new one\r\n' new two\r\n' module comment\r\n")},
        {"insert after the last line", [](CodeModule& m) { m.InsertLines(34, "' tail"); }, base + "' tail\r\n"},
        {"delete the two lines of a continued declaration", [](CodeModule& m) { m.DeleteLines(3, 2); },
         replaced(base, "Private Const Greeting As String = \"Hi\", _\r\n    Farewell As String = \"Bye\"\r\n", "")},
        {"delete a declaration line: its member's attributes go under the member's other declaration",
         [](CodeModule& m) { m.DeleteLines(13); },
         replaced(replaced(base,
                           "Public Property Get Value() As Long\r\nAttribute Value.VB_Description = \"The value\"\r\n"
                           "Attribute Value.VB_UserMemId = 0\r\n",
                           ""),
                  "Public Property Let Value(ByVal v As Long)\r\n",
                  "Public Property Let Value(ByVal v As Long)\r\nAttribute Value.VB_Description = \"The value\"\r\n"
                  "Attribute Value.VB_UserMemId = 0\r\n")},
        {"delete every declaration of a member drops its attributes",
         [](CodeModule& m) {
             m.DeleteLines(13);
             m.DeleteLines(16);
         },
         replaced(replaced(base,
                           "Public Property Get Value() As Long\r\nAttribute Value.VB_Description = \"The value\"\r\n"
                           "Attribute Value.VB_UserMemId = 0\r\n",
                           ""),
                  "Public Property Let Value(ByVal v As Long)\r\n", "")},
        {"a declaration line typed again keeps its attributes under it",
         [](CodeModule& m) {
             // Typing the declaration again at 13 puts the moved attributes back under it, so only
             // the added comment differs from the base text.
             m.DeleteLines(13);
             m.InsertLines(13, "Public Property Get Value() As Long ' again");
         },
         replaced(base, "Public Property Get Value() As Long\r\n", "Public Property Get Value() As Long ' again\r\n")},
        {"replace a line keeps its attributes",
         [](CodeModule& m) { m.ReplaceLine(13, "Public Property Get Value() As Integer"); },
         replaced(base, "Public Property Get Value() As Long\r\n", "Public Property Get Value() As Integer\r\n")},
        {"add from string goes before the first procedure",
         [](CodeModule& m) { m.AddFromString("Private mExtra As Long"); },
         replaced(base, "\r\n' Returns the value", "Private mExtra As Long\r\n\r\n' Returns the value")},
        {"a member attribute written goes after its declaration",
         [](CodeModule& m) { m.Members()->Item(automation::Variant("Add"))->setDescription("Sums"); },
         replaced(base, "ByVal b As Long) As Long\r\n",
                  "ByVal b As Long) As Long\r\nAttribute Add.VB_Description = \"Sums\"\r\n")},
    };
    // Each case gets a fresh fixture so edits never accumulate; it must start clean and be dirty
    // after its edit.
    for (const auto& c : cases) {
        idetest::FixtureProject fx;
        auto comp = fx.component("Module1");
        EXPECT_FALSE(comp->IsDirty());
        c.edit(*comp->CodeModule());
        EXPECT_EQ(comp->fileBytes(), c.expected) << c.what;
        EXPECT_TRUE(comp->IsDirty()) << c.what;
    }
}

TEST(CodeModuleEdits, SaveAsWritesTheEditedFileAndOnlyChangedFiles) {
    idetest::FixtureProject fx;
    auto comp = fx.component("Module1");
    comp->CodeModule()->ReplaceLine(5, "Public Counter As Integer");
    // Saving over the project file writes the edited module, and the untouched class keeps its
    // exact bytes.
    fx.project->SaveAs(fx.project->FileName());
    EXPECT_EQ(fx.dir.read("Module1.bas"), replaced(idetest::kModuleText, "Counter As Long", "Counter As Integer"));
    EXPECT_EQ(fx.dir.read("Class1.cls"), idetest::kClassText);
    EXPECT_FALSE(comp->IsDirty());
    std::string target = fx.dir.path() + "/copy/Form1.frm";
    std::filesystem::create_directories(fx.dir.path() + "/copy");
    // Saving the form into another folder writes its companion file beside the copy, and the
    // project's Form= line then names copy\Form1.frm relative to the project folder.
    fx.component("Form1")->SaveAs(target);
    EXPECT_EQ(fx.dir.read("copy/Form1.frm"), idetest::kFormText);
    EXPECT_EQ(fx.dir.read("copy/Form1.frx"), idetest::frxBytes());
    EXPECT_NE(fx.project->fileBytes().find("Form=copy\\Form1.frm\r\n"), std::string::npos);
}

TEST(CodeModuleEdits, BadLineNumbersRaiseAndChangeNothing) {
    idetest::FixtureProject fx;
    auto m = fx.component("Module1")->CodeModule();
    // InsertLines accepts 1 through 34 here, so both 0 and 35 raise 9.
    EXPECT_EQ(raisedNumber([&] { m->InsertLines(0, "x"); }), 9);
    EXPECT_EQ(raisedNumber([&] { m->InsertLines(35, "x"); }), 9);
    // Two lines starting at 33 run past the last line and raise 5 rather than 9.
    EXPECT_EQ(raisedNumber([&] { m->DeleteLines(33, 2); }), 5);
    // ReplaceLine needs an existing line, so 34, which InsertLines accepts, raises 9.
    EXPECT_EQ(raisedNumber([&] { m->ReplaceLine(34, "x"); }), 9);
    EXPECT_EQ(raisedNumber([&] { (void)m->Lines(0, 1); }), 9);
    // None of the raising calls may leave the module dirty or change its bytes.
    EXPECT_FALSE(fx.component("Module1")->IsDirty());
    EXPECT_EQ(fx.component("Module1")->fileBytes(), idetest::kModuleText);
}
