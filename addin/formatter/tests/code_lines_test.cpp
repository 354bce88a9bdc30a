// ksCodeLines as a container and an automation object: text in and out,
// lines handed out, files, progress events, numbering, and what the macro
// helper relies on.
#include <gtest/gtest.h>

#include "automation/registry.h"
#include "addin/formatter/tests/golden_support.h"
#include "addin/formatter/ks_code_lines.h"
#include "testsupport/temp_dir.h"

namespace ksformatter::testing {
namespace {

using automation::Args;
using automation::Variant;

std::vector<std::string> lineTexts(ksCodeLines& lines) {
    std::vector<std::string> texts;
    auto items = lines.Items();
    for (int32_t i = 1; i <= items->Count(); ++i)
        texts.push_back(std::dynamic_pointer_cast<ksCodeLine>(items->Item(Variant(i)).toObject())->Text);
    return texts;
}

TEST(CodeLines, TextIsSplitAtCrLfOnly) {
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"word", {"word"}},
        {"word\r\n", {"word"}},
        {"word\r\n\r\n", {"word", ""}},
        {"one\ntwo", {"one\ntwo"}},
        {"a\rb\r\nc", {"a\rb", "c"}},
    };
    for (const auto& c : cases) {
        ksCodeLines lines;
        lines.setText(c.text);
        EXPECT_EQ(lineTexts(lines), c.lines) << c.text;
    }
    // An empty text holds no line and stays empty, formatted or not.
    for (bool formatting : {true, false}) {
        ksCodeLines empty;
        empty.let("FormatEnable", automation::Variant(formatting));
        empty.setText("");
        EXPECT_EQ(empty.Text(), "");
        empty.setText(empty.Text());
        EXPECT_EQ(empty.Text(), "");
    }
}

TEST(CodeLines, InsertTextPlacesLinesByPosition) {
    const struct {
        int16_t at;
        std::vector<std::string> lines;
    } cases[] = {
        // clang-format off
        {1, {"x", "a", "b"}},
        {2, {"a", "x", "b"}},
        {3, {"a", "b", "x"}},
        {0, {"a", "b", "x"}},
        {-5, {"a", "b", "x"}},
        // clang-format on
    };
    for (const auto& c : cases) {
        ksCodeLines lines;
        lines.setText("a\r\nb");
        lines.InsertText("x", c.at);
        EXPECT_EQ(lineTexts(lines), c.lines) << c.at;
    }
}

TEST(CodeLines, ItemOutOfRangeIsNothing) {
    registerFormatterClasses();
    auto lines = std::dynamic_pointer_cast<ksCodeLines>(automation::createObject("VBHalvornex5.ksCodeLines"));
    ASSERT_TRUE(lines);
    lines->setText("a\r\nb");
    for (int16_t index : {0, 3, -1}) {
        Args a{Variant(index)};
        EXPECT_TRUE(lines->invoke("Item", automation::CallKind::Get, a).isNothing()) << index;
    }
    Args second{Variant(int16_t(2))};
    Args none;
    EXPECT_EQ(automation::invoke(lines->invoke("Item", automation::CallKind::Get, second), "Text",
                                 automation::CallKind::Get, none)
                  .toString(),
              "b");
}

TEST(CodeLines, CreatableByProgIdAndCallableByName) {
    registerFormatterClasses();
    auto obj = automation::createObject("VBHalvornex5.ksCodeLines");
    obj->let("IndentAmount", Variant(int16_t(2)));
    obj->let("Text", Variant("Sub A()\r\nIf x Then\r\ny = 1\r\nEnd If\r\nEnd Sub"));
    EXPECT_EQ(obj->get("Text").toString(), "Sub A()\r\n  If x Then\r\n    y = 1\r\n  End If\r\nEnd Sub\r\n");
    auto line = automation::createObject("VBHalvornex5.ksCodeLine");
    EXPECT_EQ(line->get("Text").toString(), "");
    const auto names = obj->classInfo().memberNames();
    ASSERT_EQ(names.size(), 63u);
    EXPECT_EQ(names.front(), "AlignAsEnable");
    EXPECT_EQ(names[3], "AppendText");
    EXPECT_EQ(names[names.size() - 2], "NumberLines");
    EXPECT_EQ(names.back(), "RemoveLineNumbers");
    EXPECT_EQ(line->classInfo().memberNames(), (std::vector<std::string>{"HasRightSidecomment", "Indent", "LineType",
                                                                         "Selected", "Text", "LineNumber"}));
}

TEST(CodeLines, SettingChangesWaitForATextChange) {
    ksCodeLines lines;
    lines.setText("If x Then\r\ny\r\nEnd If");
    const std::string first = lines.Text();
    lines.let("IndentAmount", Variant(int16_t(2)));
    EXPECT_EQ(lines.Text(), first);
    lines.Items();
    EXPECT_EQ(lines.Text(), "If x Then\r\n  y\r\nEnd If\r\n");
}

TEST(CodeLines, ProgressReportsPositionsAndCountersWhateverTheHandlerDoes) {
    ksCodeLines lines;
    lines.setShowProgress(true);
    std::vector<std::pair<std::string, int32_t>> events;
    lines.connectEvent("ProgressUpdate", [&](Args& a) {
        events.emplace_back(a.values()[0].toString(), a.values()[1].toLong());
        a.values()[1] = Variant(int32_t(100000));  // must not steer anything
    });
    lines.setText("a\r\nb\r\nc");
    EXPECT_EQ(events, (std::vector<std::pair<std::string, int32_t>>{{"", 2}, {"", 5}, {"", 8}, {"", 0}}));
    events.clear();
    EXPECT_EQ(lines.Text(), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(events,
              (std::vector<std::pair<std::string, int32_t>>{
                  {"", 1}, {"", 2}, {"", 3}, {"Converting...", 1}, {"Converting...", 2}, {"Converting...", 3}}));
}

TEST(CodeLines, FilesLoadByLinesAndSaveAsTheyStand) {
    const testsupport::TempDir folder;
    const std::string& dir = folder.path();
    ksCodeLines lines;
    lines.setText("  unformatted\r\nline");
    lines.SaveToFile(dir + "/out.bas");
    EXPECT_EQ(readFixture(dir + "/out.bas"), "  unformatted\r\nline\r\n");
    EXPECT_EQ(lines.get("FileName").toString(), dir + "/out.bas");
    ksCodeLines loaded;
    loaded.LoadFromFile(dir + "/out.bas");
    EXPECT_EQ(lineTexts(loaded), (std::vector<std::string>{"  unformatted", "line"}));
    loaded.LoadFromFile(dir + "/missing.bas");
    EXPECT_TRUE(lineTexts(loaded).empty());
    EXPECT_EQ(loaded.get("FileName").toString(), dir + "/out.bas");
}

TEST(CodeLines, DeleteSelectedRemovesMarkedLines) {
    ksCodeLines lines;
    lines.setText("a\r\nb\r\nc\r\nd");
    lines.Item(2)->Selected = true;
    lines.Item(4)->Selected = true;
    lines.DeleteSelected();
    EXPECT_EQ(lineTexts(lines), (std::vector<std::string>{"a", "c"}));
}

TEST(CodeLines, NumberingAndUnnumberingMatchTheirFixtures) {
    const std::string dir = std::string(KS_TESTDATA_DIR) + "/numbering/";
    ksCodeLines lines;
    lines.setText(readFixture(dir + "input.bas"));
    lines.NumberLines(100, 10);
    const std::string numbered = lines.Text();
    EXPECT_EQ(numbered, readFixture(dir + "numbered.bas"));
    lines.setText(numbered);
    EXPECT_EQ(lines.Text(), numbered);
    lines.RemoveLineNumbers();
    EXPECT_EQ(lines.Text(), readFixture(dir + "unnumbered.bas"));
}

TEST(CodeLines, NumberLinesWritesOnlyNumbersBasicAccepts) {
    const struct {
        int32_t start, increment;
        std::string numbered;
    } cases[] = {
        {-10, 10, "Sub A()\r\n       a = 1\r\n       b = 2\r\n10     c = 3\r\nEnd Sub\r\n"},
        {2147483646, 1,
         "Sub A()\r\n2147483646     a = 1\r\n2147483647     b = 2\r\n               c = 3\r\nEnd Sub\r\n"},
    };
    for (const auto& c : cases) {
        ksCodeLines lines;
        lines.setText("Sub A()\r\na = 1\r\nb = 2\r\nc = 3\r\nEnd Sub");
        lines.NumberLines(c.start, c.increment);
        EXPECT_EQ(lines.Text(), c.numbered) << c.start;
        lines.RemoveLineNumbers();
        EXPECT_EQ(lines.Text(), "Sub A()\r\n    a = 1\r\n    b = 2\r\n    c = 3\r\nEnd Sub\r\n") << c.start;
    }
}

TEST(CodeLines, NumberingLeavesContinuationLinesWithTheirStatement) {
    const struct {
        const char* settings;
        std::string input, numbered, unnumbered;
    } cases[] = {
        {"", "Sub A()\r\nx = Foo(1, _\r\n2 * 3)\r\nEnd Sub",
         "Sub A()\r\n10     x = Foo(1, _\r\n       2 * 3)\r\nEnd Sub\r\n",
         "Sub A()\r\n    x = Foo(1, _\r\n    2 * 3)\r\nEnd Sub\r\n"},
        {"", "Sub A()\r\nx = Foo(1, _\r\n        2)\r\ny = 3\r\nEnd Sub",
         "Sub A()\r\n10     x = Foo(1, _\r\n               2)\r\n20     y = 3\r\nEnd Sub\r\n",
         "Sub A()\r\n    x = Foo(1, _\r\n            2)\r\n    y = 3\r\nEnd Sub\r\n"},
        {"", "Sub A()\r\n    If .CellSet(0) _\r\n\t\t.Value = 0 Then\r\n    End If\r\nEnd Sub",
         "Sub A()\r\n10     If .CellSet(0) _\r\n     .Value = 0 Then\r\n20     End If\r\nEnd Sub\r\n",
         "Sub A()\r\n    If .CellSet(0) _\r\n  .Value = 0 Then\r\n    End If\r\nEnd Sub\r\n"},
        {"IndentEnable = False\n", "Sub A()\r\n    x = Foo(1, _\r\n        2)\r\n  y = 1\r\nEnd Sub",
         "Sub A()\r\n10  x = Foo(1, _\r\n        2)\r\n20  y = 1\r\nEnd Sub\r\n",
         "Sub A()\r\nx = Foo(1, _\r\n    2)\r\ny = 1\r\nEnd Sub\r\n"},
        {"IndentBaseLine = False\n", "Sub A()\r\nx = Foo(1, _\r\n    2)\r\nEnd Sub",
         "Sub A()\r\n10 x = Foo(1, _\r\n       2)\r\nEnd Sub\r\n", "Sub A()\r\nx = Foo(1, _\r\n    2)\r\nEnd Sub\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        ksCodeLines lines;
        applySettingsList(lines, c.settings);
        lines.setText(c.input);
        lines.NumberLines(10, 10);
        EXPECT_EQ(lines.Text(), c.numbered);
        lines.NumberLines(10, 10);
        EXPECT_EQ(lines.Text(), c.numbered);
        lines.RemoveLineNumbers();
        EXPECT_EQ(lines.Text(), c.unnumbered);
        lines.RemoveLineNumbers();
        EXPECT_EQ(lines.Text(), c.unnumbered);
    }
}

// A comment continued over several lines keeps its lines together however
// often the code is numbered and formatted: its continuation lines move as
// far as its first line, as a statement's do.
TEST(CodeLines, NumberingAContinuedCommentIsStable) {
    const char* const every =
        "ContinueEnable = True\nBlankEnable = True\nSACEnable = True\nSACWrapEnable = True\n"
        "RSCEnable = True\nAlignAsEnable = True\nSplitMultiEnable = True\n";
    const struct {
        const char* settings;
        std::string input, numbered;
    } cases[] = {
        // At the end of the text, continued past its last line.
        {every,
         "Private Sub cmdTEST_Click()\r\n'        Optional ByVal a As String = Empty, _\r\n"
         "'        Optional ByVal b As String = Empty, _",
         "\r\nPrivate Sub cmdTEST_Click()\r\n\r\n1 '        Optional ByVal a As String = Empty, _\r\n"
         "  '        Optional ByVal b As String = Empty, _\r\n"},
        // Inside a procedure, indented, with a statement after it.
        {"SACEnable = True\n", "Sub A()\r\nx = 1\r\n' first _\r\n  second\r\ny = 2\r\nEnd Sub",
         "Sub A()\r\n1     x = 1\r\n2   ' first _\r\n      second\r\n3     y = 2\r\nEnd Sub\r\n"},
        // Aligned with the line before, accented words in it.
        {"SACEnable = True\nSACAlignWithNext = False\nSACAlignWithPrior = True\n",
         "Sub A()\r\nIf a Then\r\n' d\xE9j\xE0 vu _\r\n    caf\xE9\r\nEnd If\r\nEnd Sub",
         "Sub A()\r\n1     If a Then\r\n2   ' d\xE9j\xE0 vu _\r\n        caf\xE9\r\n3     End If\r\nEnd Sub\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        ksCodeLines lines;
        applySettingsList(lines, c.settings);
        lines.setText(c.input);
        for (int run = 0; run < 3; ++run) {
            lines.NumberLines(1, 1);
            EXPECT_EQ(lines.Text(), c.numbered) << run;
            lines.setText(lines.Text());
            EXPECT_EQ(lines.Text(), c.numbered) << run;
        }
    }
}

TEST(CodeLines, OnlyStatementStartsWidenTheNumberColumn) {
    ksCodeLines lines;
    lines.setText("Sub A()\r\nx = Foo(1, _\r\n2000)\r\n10 y = &H10\r\n&H20\r\nEnd Sub");
    EXPECT_EQ(lines.numberColumnWidth(), 2);
    lines.setText("x = 1:4\r\n' note _\r\n300 more note");
    EXPECT_EQ(lines.numberColumnWidth(), 0);
}

TEST(CodeLines, DeclaresItsEventsInItsClassDescription) {
    ksCodeLines lines;
    EXPECT_EQ(lines.classInfo().events,
              (std::vector<std::string>{"BeginFormatting", "ProgressUpdate", "EndFormatting"}));
    EXPECT_TRUE(ksCodeLine().classInfo().events.empty());
}

TEST(CodeLines, MemberLookupClassifiesProceduresAndKeepsContinuedStatementsWhole) {
    ksCodeLines lines;
    applySettingsList(lines,
                      "ContinueEnable = False\nIndentEnable = False\nBlankEnable = False\nSACEnable = False\n"
                      "RSCEnable = False\nAlignAsEnable = False\nSplitMultiEnable = False\n");
    lines.setText(
        "Public Function F( _\r\n  a)\r\nEnd Function\r\nPrivate Sub S()\r\nEnd Sub\r\n"
        "Friend Property Get P()\r\nEnd Property\r\nSub T()\r\nEnd Sub");
    lines.Format();
    std::vector<std::string> types, texts;
    auto items = lines.Items();
    for (int32_t i = 1; i <= items->Count(); ++i) {
        auto line = std::dynamic_pointer_cast<ksCodeLine>(items->Item(Variant(i)).toObject());
        types.push_back(line->LineType);
        texts.push_back(line->Text);
    }
    EXPECT_EQ(types, (std::vector<std::string>{"public function", "end function", "private sub", "end sub",
                                               "friend property", "end property", "sub", "end sub"}));
    EXPECT_EQ(texts[0], "Public Function F( _\r\n  a)");
}

}  // namespace
}  // namespace ksformatter::testing
