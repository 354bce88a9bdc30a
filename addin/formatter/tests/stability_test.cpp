// Inputs that once made formatting change what the code says, change the
// text again on a second run, or give code the engine no longer reads: each
// is formatted once to what it must give, then again to the same text, with
// every property of format_properties.h kept.
#include <gtest/gtest.h>

#include "addin/formatter/statement_text.h"
#include "addin/formatter/tests/format_properties.h"
#include "addin/formatter/tests/golden_support.h"
#include "addin/formatter/tests/vb_tokens.h"

namespace ksformatter::testing {
namespace {

// "|" separates lines; every line ends in CR LF.
std::string crlf(const std::string& bars) {
    std::string text;
    for (char c : bars) text += c == '|' ? std::string("\r\n") : std::string(1, c);
    return text + "\r\n";
}

struct Case {
    const char* name;
    const char* settings;
    const char* input;
    const char* expected;               // nullptr: only stable and keeping every token
    bool rewritesDeclarations = false;  // its tokens are compared with the rewrites undone
};

const Case kCases[] = {
    {"a continuation line starting with a digit is no line number", "", "Sub A()|x = Foo(1, _|2)|y = 3|End Sub",
     "Sub A()|    x = Foo(1, _|    2)|    y = 3|End Sub"},
    {"nor one starting with &H", "", "Sub A()|x = Foo(1, _|&H10)|End Sub",
     "Sub A()|    x = Foo(1, _|    &H10)|End Sub"},
    {"continuation lines broken at column 0 stay continuation lines",
     "ContinueEnable = True\nMaximumLineWidth = 40\nContinueIndentAmount = 0\n",
     "Const A = 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15", nullptr},
    {"kept continuations with no indentation",
     "IndentAmount = 0\nContinueEnable = True\nContinuedLinesCombine = False\n",
     "Sub A()|x = Foo(1, _|  2, _|3)|End Sub", nullptr},
    {"a continued comment keeps its words on one wrap",
     "ContinueEnable = True\nContinuedLinesCombine = False\nRSCEnable = True\n",
     "Sub A()|x = 1 ' a long comment that goes on and on and on and needs wrapping badly because it is long|End Sub",
     "Sub A()|    x = 1                                         ' a long comment that goes on _|"
     "                                                    and on and on and needs _|"
     "                                                    wrapping badly because it is _|"
     "                                                    long|End Sub"},
    {"a line of blanks has no indentation to align a comment with", "IndentEnable = False\nSACEnable = True\n",
     "Sub A()|' c|        |x = 1|End Sub", "Sub A()|' c||x = 1|End Sub"},
    {"Next with two variables closes two loops", "",
     "Sub A()|For i = 1 To 2|For j = 1 To 2|x = 1|Next j, i|y = 2|End Sub",
     "Sub A()|    For i = 1 To 2|        For j = 1 To 2|            x = 1|    Next j, i|    y = 2|End Sub"},
    {"a With closed on its own line", "", "Sub A()|With rs: !a = 1: End With|y = 2|End Sub",
     "Sub A()|    With rs: !a = 1: End With|    y = 2|End Sub"},
    {"a loop closed after a colon", "", "Sub A()|Do: i = i + 1: Loop Until i > 3|y = 2|End Sub",
     "Sub A()|    Do: i = i + 1: Loop Until i > 3|    y = 2|End Sub"},
    {"an If opened in both branches of an #If", "",
     "Sub A()|#If W Then|If a Then|#Else|If b Then|#End If|x = 1|End If|y = 2|End Sub",
     "Sub A()|    #If W Then|    If a Then|    #Else|    If b Then|    #End If|        x = 1|    End If|    y = 2|End "
     "Sub"},
    {"a block word followed by a comment", "", "Sub A()|Do'c|x = 1|Loop|End Sub",
     "Sub A()|    Do'c|        x = 1|    Loop|End Sub"},
    {"If and Else followed by comments", "", "Sub A()|If a Then'c|x = 1|Else'c|x = 2|End If|End Sub",
     "Sub A()|    If a Then'c|        x = 1|    Else'c|        x = 2|    End If|End Sub"},
    {"a number after a colon is no line number", "SplitMultiEnable = True\n", "Sub A()|x = 1:4|End Sub",
     "Sub A()|    x = 1:4|End Sub"},
    {"an octal-looking text is no line number", "", "ee:&11:&", nullptr},
    {"an octal-looking text split at colons", "SplitMultiEnable = True\n", "ee:&11:&", nullptr},
    {"a decimal fraction is no line number", "", ":2.7w", nullptr},
    {"a decimal fraction split at colons", "SplitMultiEnable = True\n", ":2.7w", nullptr},
    {"a date literal is never broken", "ContinueEnable = True\nMaximumLineWidth = 40\n",
     "Const d As Date = #12/31/9999 11:59:59 PM#", "Const d As Date = _|    #12/31/9999 11:59:59 PM#"},
    {"an indented number with indentation off stays where it is", "IndentEnable = False\n",
     "Sub A()|  10 x = 1|End Sub", "Sub A()|  10 x = 1|End Sub"},
    {"a continuation mark followed by blanks", "", "Sub A()|x = Foo(1, _  |2)|End Sub",
     "Sub A()|    x = Foo(1, _|    2)|End Sub"},
    // Found by the corpus sweep.
    {"a block end kept over two lines", "", "Sub A()|If a Then|x = 1|End _|If|y = 2|End Sub",
     "Sub A()|    If a Then|        x = 1|    End _|    If|    y = 2|End Sub"},
    {"an As opening a continuation line", "AlignAsEnable = True\nAlignAsNextColumn = 0\nAlignAsInColumn = 0\n",
     "Dim x As Integer, v As Variant", "Dim x _|As Integer, v As Variant"},
    {"an As aligned and then broken",
     "ContinueEnable = True\nMaximumLineWidth = 40\nAlignAsEnable = True\nAlignAsInColumn = 60\n",
     "Public Const csTComunidadInternetAplicacion As String = \"x\"", nullptr},
    {"a number label split at its colon", "SplitMultiEnable = True\n", "Sub A()|2: x = 1|End Sub",
     "Sub A()|2:|    x = 1|End Sub"},
    {"indentation off beside a number column",
     "IndentEnable = False\nSACEnable = True\nSACAlignWithNext = False\nSACAlignWithPrior = True\n",
     "Sub A()|10 x = 1|  If a Then|    ' c|    y = 2|  End If|End Sub", nullptr},
    {"a removed numbered comment keeps its number", "SACEnable = True\nSACRemove = True\n",
     "Sub A()|10 ' c|GoTo 10|End Sub", "Sub A()|10|       GoTo 10|End Sub"},
    // Found by fuzzing the formatter.
    {"an Else after a removed comment", "SACEnable = True\nSACRemove = True\nIndentElse = 2\n",
     "Sub A()|If a Then|' c|Else|x = 2|End If|End Sub",
     "Sub A()|    If a Then|    Else|        x = 2|    End If|End Sub"},
    {"an Else right after its If", "IndentElse = 2\n", "Sub A()|If a Then|Else|x = 2|End If|End Sub",
     "Sub A()|    If a Then|    Else|        x = 2|    End If|End Sub"},
    {"an Else after a statement", "IndentElse = 2\n", "Sub A()|If a Then|x = 1|Else|x = 2|End If|End Sub",
     "Sub A()|    If a Then|        x = 1|      Else|        x = 2|    End If|End Sub"},
    {"an ElseIf right after another", "IndentElse = 2\n",
     "Sub A()|If a Then|x = 1|ElseIf b Then|ElseIf c Then|x = 2|Else|End If|y = 3|End Sub",
     "Sub A()|    If a Then|        x = 1|      ElseIf b Then|      ElseIf c Then|        x = 2|      Else|    End If| "
     "   y = 3|End Sub"},
    {"an Else, nothing between, with Else indented less", "IndentElse = -2\n", "Sub A()|If a Then|Else|End If|End Sub",
     "Sub A()|    If a Then|    Else|    End If|End Sub"},
    {"an Else after a line that closes a loop", "IndentElse = -2\n",
     "Sub A()|If a Then|Do|x = 1: Loop|Else|y = 2|End If|End Sub",
     "Sub A()|    If a Then|        Do|            x = 1: Loop|  Else|        y = 2|    End If|End Sub"},
    {"a comment aligned with the line before an inserted blank line",
     "BlankEnable = True\nBlankLinesRemove = False\nSACEnable = True\nSACAlignWithNext = False\nSACAlignWithPrior = "
     "True\n",
     "Sub A()|    x = 1|    ' check x|    If x Then|        y = 2|    End If|End Sub", nullptr},
    {"split declarations with indenting off beside a number column",
     "IndentEnable = False\nIndentDeclarations = False\nSplitMultiEnable = True\n",
     "  Dim a As Long, b As Long|Sub A()|100 x = 1|End Sub",
     "     Dim a As Long|     Dim b As Long|Sub A()|100 x = 1|End Sub", true},
    {"an Attribute line is never continued", "ContinueEnable = True\nMaximumLineWidth = 40\nRSCEnable = True\n",
     "Public Sub EnsureVisible()|Attribute EnsureVisible.VB_Description = \"Ensures this item is visible.\"|End Sub",
     "Public Sub EnsureVisible()|    Attribute EnsureVisible.VB_Description = \"Ensures this item is visible.\"|End "
     "Sub"},
    {"a call whose argument is a member of the With object, broken", "ContinueEnable = True\nMaximumLineWidth = 40\n",
     "Sub A()|With rs|Do While Not .EOF|cboAgencias.AddItem !cAgeCodigo & \"\"|Loop|End With|End Sub", nullptr},
    {"a fixed-length string broken before its length", "ContinueEnable = True\nMaximumLineWidth = 40\n",
     "Private Type T|SomeLongMemberNameHere As String * 10|End Type", nullptr},
    {"statements split at colons on continued lines", "SplitMultiEnable = True\nSplitMultiDim = False\n",
     "Sub A()|x = 1 _|: y = f(1, _|  2): _|z = 3|End Sub",
     "Sub A()|    x = 1|    y = f(1, _|      2)|    z = 3|End Sub"},
    {"a class's header is kept as it stands", "ContinueEnable = True\nMaximumLineWidth = 40\nRSCEnable = True\n",
     "VERSION 1.0 CLASS|BEGIN|  MultiUse = -1  'True|  MTSTransactionModeWithALongName  = 0  'NotAnMTSObject|END|"
     "Attribute VB_Name = \"C\"|Option Explicit",
     "VERSION 1.0 CLASS|BEGIN|  MultiUse = -1  'True|  MTSTransactionModeWithALongName  = 0  'NotAnMTSObject|END|"
     "Attribute VB_Name = \"C\"|Option Explicit"},
    {"a form's header is kept as it stands", "",
     "VERSION 5.00|Begin VB.Form Form1|   Caption = \"Form1\"|   Begin VB.CommandButton cmd|      Caption = \"OK\"|"
     "   End|End|Attribute VB_Name = \"Form1\"|Private Sub cmd_Click()|x = 1|End Sub",
     "VERSION 5.00|Begin VB.Form Form1|   Caption = \"Form1\"|   Begin VB.CommandButton cmd|      Caption = \"OK\"|"
     "   End|End|Attribute VB_Name = \"Form1\"|Private Sub cmd_Click()|    x = 1|End Sub"},
    {"a string left open is no place to split", "SplitMultiEnable = True\nRSCEnable = True\n",
     "RmDir \"c:/t|x = \"a: 'b|y = 1", "RmDir \"c:/t|x = \"a: 'b|y = 1"},
    {"a type character beside an As clause stays", "ReplaceTypeChars = True\n",
     "Public gDB& As cDataBase|Dim s$(10) As String, n%", "Public gDB& As cDataBase|Dim s$(10) As String, n As Integer",
     true},
    {"a type character on a type name or after another gets no As clause", "ReplaceTypeChars = True\n",
     "Public gDB As cDataBase@|Dim e@@|Dim o As New cData@, n%|Public gDB As cD.ataBase@, caf\xe9 As Lib.T$",
     "Public gDB As cDataBase@|Dim e@@|Dim o As New cData@, n As Integer|Public gDB As cD.ataBase@, caf\xe9 As Lib.T$",
     true},
    {"a declaration split at its commas ends at a colon",
     "SplitMultiEnable = True\nSplitMultiDim = True\nSplitMultiStatement = False\n", "Dim a:g, b|Dim caf\xe9, d:h, k",
     "Dim a:g, b|Dim caf\xe9|Dim d:h, k", true},
    {"a Type or Enum head gets no As clause", "ReplaceTypeChars = True\n",
     "Public Enum Colors#|Red = 1|End Enum|Private Type Point%|x As Long|End Type",
     "Public Enum Colors#|    Red = 1|End Enum|Private Type Point%|    x As Long|End Type"},
    {"a member of an Enum block keeps its type character: it takes no As clause", "ReplaceTypeChars = True\n",
     "Public Enum ColorNames|icSpringGree% = &H7FFF00&|icRed& = 255|End Enum|Enum E|a!|End Enum|Dim n%",
     "Public Enum ColorNames|    icSpringGree% = &H7FFF00&|    icRed& = 255|End Enum|Enum E|    a!|End Enum|Dim n As "
     "Integer",
     true},
    {"an Event's type character gets no As clause", "ReplaceTypeChars = True\n",
     "Public Event Changed&|Private Event Moved%(x As Long)|Dim n%",
     "Public Event Changed&|Private Event Moved%(x As Long)|Dim n As Integer", true},
    {"a directive is never split at its colons", "SplitMultiEnable = True\n",
     "Sub A()|#If W Then: x = 1|x = 1: y = 2|#Else:;|#End If|End Sub",
     "Sub A()|    #If W Then: x = 1|    x = 1|    y = 2|    #Else:;|    #End If|End Sub"},
    {"an Attribute line is never split at its colons", "SplitMultiEnable = True\n", "Attribute e=:;|x = 1: y = 2",
     "Attribute e=:;|x = 1|y = 2"},
    {"a number label beside a number column stays at the start of its line", "",
     "Sub A()|If a Then GoTo 1 Else GoTo 2|1 x = 1|2:|Fail:|y = 2|End Sub",
     "Sub A()|      If a Then GoTo 1 Else GoTo 2|1     x = 1|2:|  Fail:|      y = 2|End Sub"},
    {"a number label before a statement stays at the start of its line", "", "Sub A()|3:e|10:x = 1: y = 2|End Sub",
     "Sub A()|3:e|10:x = 1: y = 2|End Sub"},
    {"a comment behind a lone continuation mark stays behind it", "RSCEnable = True\nRSCRemove = True\n",
     "_' caf\xe9|x = 1", "_' caf\xe9|x = 1"},
    {"an underscore on a comment's own line is code, and stays", "RSCEnable = True\nRSCRemove = True\n",
     "lsen _' caf\xe9|x = 1", "lsen _' caf\xe9|x = 1"},
    {"a comment behind lone continuation marks is no right-side comment", "RSCEnable = True\n", " _|  ' caf\xe9 _",
     " _|  ' caf\xe9 _"},
    {"lines whose join would end in an underscore stay as they are",
     "ContinueEnable = True\nContinuedLinesCombine = True\n", "_ _||x = 1", "_ _||x = 1"},
    {"no statement is split off a member of an Enum block", "SplitMultiEnable = True\n",
     "Public Enum E|a = vbObjectE:ror + 2|End Enum|x = 1: y = 2",
     "Public Enum E|    a = vbObjectE:ror + 2|End Enum|x = 1|y = 2"},
    // Found by the corpus sweep of the engine's reading.
    {"a date literal that names its month is never broken", "ContinueEnable = True\nMaximumLineWidth = 40\n",
     "MyBool = False : MyDate = #February 12, 1969# : MyNull = Null|MyBool = False : MyDate = #12/February/1969# : x = "
     "1",
     "MyBool = False : MyDate = _|    #February 12, 1969# : MyNull = Null|MyBool = False : MyDate = _|    "
     "#12/February/1969# : x = 1"},
    {"a Rem remark is never broken", "ContinueEnable = True\nMaximumLineWidth = 40\n",
     "Sub A()|s = \"Hello\": Rem Comment after a statement separated by a colon.|Rem and one standing alone, long "
     "enough|End Sub",
     "Sub A()|    s = \"Hello\": Rem Comment after a statement separated by a colon.|"
     "    Rem and one standing alone, long enough|End Sub"},
    {"a Rem remark continued onto digits moves with its first line", "", "Sub A()|Rem caf\xe9 _|10 x = 1|End Sub",
     "Sub A()|    Rem caf\xe9 _|    10 x = 1|End Sub"},
    {"an index joined after a blank", "ContinueEnable = True\n", "Sub A()|z = y _|    (1)|Foo _|    (1), 2|End Sub",
     "Sub A()|    z = y (1)|    Foo (1), 2|End Sub"},
    {"a continuation mark alone on its line keeps a blank before it", "",
     " _|  Foo 1|Sub A()|        x = 1 + _| _|          2|End Sub",
     " _|  Foo 1|Sub A()|    x = 1 + _| _|      2|End Sub"},
    {"a member of a Type or Enum block is never split at its commas", "SplitMultiEnable = True\nSplitMultiDim = True\n",
     "Public Enum E|Foo a, b", "Public Enum E|    Foo a, b"},
    {"a continuation mark at the start of a line stays there", "", "_|  Foo 1|Sub A()|    Foo 1|End Sub",
     "_|  Foo 1|Sub A()|    Foo 1|End Sub"},
    {"a continuation mark at the start of a line joins its statement", "ContinueEnable = True\n",
     "_|  Foo 1|Sub A()|x = 1 + _|_|2|End Sub", "Foo 1|Sub A()|    x = 1 + 2|End Sub"},
    {"a continuation mark alone before an empty line continues into nothing", "ContinueEnable = True\n", "_|", ""},
    // Statements that are not Basic stay exactly as written, whatever the
    // settings would make of them; the statements around them are formatted.
    {"an underscore that neither belongs to a name nor continues the line",
     "SplitMultiEnable = True\nContinueEnable = True\nContinuedLinesCombine = True\nRSCEnable = True\n",
     "Sub A()|x = 1: a _: b = 2|  d_:_ _:|If a Then|_x = caf\xe9 ' c|End If|x = 1: y = 2|End Sub",
     "Sub A()|x = 1: a _: b = 2|  d_:_ _:|    If a Then|_x = caf\xe9 ' c|    End If|    x = 1|    y = 2|End Sub"},
    {"a statement that is not Basic, continued over lines and numbered",
     "ContinueEnable = True\nContinuedLinesCombine = True\nSACEnable = True\n",
     "Sub A()|10 x = 1|  ' caf\xe9|20   y = a _|  _b _ |    + 1|End Sub",
     "Sub A()|10     x = 1|' caf\xe9|20   y = a _|  _b _ |    + 1|End Sub"},
    {"a type character on a declaration's word", "ReplaceTypeChars = True\nSplitMultiEnable = True\n",
     "Public Sub% e|Public Const% k = 1|Public Function$ g()|Dim x As% Long, n%|Private Type% T|Dim n%, s$",
     "Public Sub% e|Public Const% k = 1|Public Function$ g()|Dim x As% Long, n%|Private Type% T|Dim n As Integer|Dim "
     "s As String",
     true},
    {"a Begin block after the header stays as written",
     "ContinueEnable = True\nMaximumLineWidth = 40\nSACEnable = True\n",
     "VERSION 5.00|Begin VB.Form f|End|Sub A()|' caf\xe9|  Begin VB.TextBox txtDirectoryWithAVeryLongName x: y|"
     "  Begin Nested|  End x|End|End|x = 1: y = 2|End Sub",
     "VERSION 5.00|Begin VB.Form f|End|Sub A()|' caf\xe9|  Begin VB.TextBox txtDirectoryWithAVeryLongName x: y|"
     "  Begin Nested|  End x|End|End|    x = 1: y = 2|End Sub"},
    // Name and Open with a comment right after them are names, as they are
    // with blanks before the comment that aligning it puts there.
    {"a comment right after Name or Open", "RSCEnable = True\n", "Sub A()|Name'c|Open'caf\xe9|Name a As b'c|End Sub",
     "Sub A()|    Name                                          'c|    Open                                          "
     "'caf\xe9|    Name a As b                                   'c|End Sub"},
    // Comments continued over several lines, beside a number column.
    {"a continued comment at the end of the text", "SACEnable = True\nBlankEnable = True\n",
     "Private Sub cmdTEST_Click()|'      Optional ByVal a As String = Empty, _|'      Optional ByVal b As String = "
     "Empty, _",
     nullptr},
    {"a continued comment moves with its first line", "SACEnable = True\n",
     "Sub A()|x = 1|' first _|  second _|third|End Sub", "Sub A()|    x = 1|' first _|  second _|third|End Sub"},
    {"a numbered continued comment", "SACEnable = True\n", "Sub A()|10 ' c _|   more|20 x = 1|End Sub",
     "Sub A()|10   ' c _|     more|20     x = 1|End Sub"},
    {"a tab behind a continued comment's mark goes the first time", "", "x = 1 ' caf\xe9 _\t|  more _ \t|y = 2",
     "x = 1 ' caf\xe9 _|  more _|y = 2"},
    {"a comment whose mark has a tab behind it ends the text", "", "x = 1 ' caf\xe9 _\t", "x = 1 ' caf\xe9 _"},
    {"indented digits never come to stand first, where they would be a line number", "", "Begin \"\"| 6  E",
     "Begin \"\"| 6  E"},
    {"an underscore behind a colon is no place to split", "SplitMultiEnable = True\nContinueEnable = True\n",
     "Sub A()|x = 1:_|y = 2|End Sub", "Sub A()|x = 1:_|    y = 2|End Sub"},
    {"code continued past the last line ends as at a line that closes it",
     "ContinueEnable = True\nContinuedLinesCombine = True\nRSCEnable = True\nRSCRemove = True\n", "y _|x ' caf\xe9 _",
     "y x"},
    {"a comment continued past the last line keeps its lines", "ContinueEnable = True\nContinuedLinesCombine = True\n",
     "'caf\xe9 _|' b _", "'caf\xe9 _|' b _"},
    {"a right-side comment continued past the last line keeps its mark and gains no line",
     "ContinueEnable = True\nContinuedLinesCombine = False\nRSCEnable = True\n", "x = 1 ' caf\xe9 _",
     "x = 1                                             ' caf\xe9 _"},
    {"a right-side comment whose break comes just before its mark past the last line ends at that mark",
     "ContinueEnable = True\nContinuedLinesCombine = False\nRSCEnable = True\n", "x = 1 ' caf\xe9 _ _",
     "x = 1                                             ' caf\xe9 _"},
    {"a continued comment behind a number column",
     "SACEnable = True\nSACAlignWithNext = False\nSACAlignWithPrior = True\n",
     "Sub A()|10 If a Then|      ' d\xE9j\xE0 _|         vu|20 End If|End Sub", nullptr},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FormatStability : public ::testing::TestWithParam<Case> {};

TEST_P(FormatStability, FormatsOnceAndForAll) {
    const Case& c = GetParam();
    const std::string input = crlf(c.input);
    const std::string once = formatWith(c.settings, input);
    if (c.expected) {
        EXPECT_EQ(once, crlf(c.expected));
    }
    EXPECT_EQ(formatWith(c.settings, once), once);
    if (!c.rewritesDeclarations) {
        EXPECT_EQ(tokenize(once).code, tokenize(input).code);
    }
    EXPECT_EQ(checkProperties(describeSettings(c.settings), input).broken, "");
}

// A text that holds nothing once its comments are removed formats to an
// empty text, and that stays empty.
TEST(FormatStability, ATextOfRemovedCommentsStaysEmpty) {
    const char* const inputs[] = {"' only a comment\r\n", "' one\r\n  ' two _\r\n  going on\r\n", "' three"};
    for (const char* settings :
         {"SACEnable = True\nSACRemove = True\n", "SACEnable = True\nSACRemove = True\nBlankEnable = True\n"})
        for (const char* input : inputs) {
            const std::string once = formatWith(settings, input);
            EXPECT_EQ(once, "") << input;
            EXPECT_EQ(formatWith(settings, once), "") << input;
        }
}

// What the formatter reads as Basic: an underscore belongs to a name or
// continues its line, and no type character stands on a declaration's word;
// literals, comments and Rem remarks may hold anything.
TEST(FormatStability, ReadsAsBasicOnlyWhatBasicReads) {
    const struct {
        const char* statement;
        bool basic;
    } cases[] = {
        {"m_Coll.Add caf\xe9_", true},
        {"x = Foo(1, _\r\n  2)", true},
        {"x = Foo(1, _ \t\r\n_\r\n  2)", true},
        {"_\r\n  Foo 1", true},
        {"s = \"a _: b\" & [_x] ' c _: _d", true},
        {"x = 1: Rem a _: b", true},
        {"10 Rem _x", true},
        {"Dim n%, s$(10) As String, d As Date: d = #1/2/2000#: h = &HFF&", true},
        {"Print #1, x: Close#1", true},
        {"x = 1: a _: b = 2", false},
        {"d_:_ _:", false},
        {"x = 1:_", false},
        {"_x = 1", false},
        {"x = 1_", false},
        {"f(a _ b)", false},
        {"x = 1 _ ' c", false},
        {"Remark _x", false},
        {"Public Sub% e", false},
        {"Public Const% k = 1", false},
        {"Public Function$ g()", false},
        {"Dim x As% Long", false},
        {"x = 1: Private WithEvents& w As Foo", false},
    };
    for (const auto& c : cases) EXPECT_EQ(readsAsBasic(c.statement), c.basic) << c.statement;
}

INSTANTIATE_TEST_SUITE_P(Inputs, FormatStability, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

}  // namespace
}  // namespace ksformatter::testing
