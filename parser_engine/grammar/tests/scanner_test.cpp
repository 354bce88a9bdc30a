// The scanner reads the common tokens straight off the buffer and leaves the
// rest to its automaton. Both ways must give the same tokens: these tests
// scan texts once each way and compare every token, its text and its lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "parser_engine/grammar/tests/corpus_sources.h"
#include "parser_engine/grammar/scanner.h"
#include "testsupport/corpus.h"

namespace ksvb5p {
namespace {

using Tok = ksvb5p_vbtokentype;

struct Scanned {
    int kind;
    std::string text;
    int32_t line, tokenLine, lastTokenLine;
    bool operator==(const Scanned&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Scanned& t) {
    return os << t.kind << " \"" << t.text << "\" line " << t.line << " token line " << t.tokenLine
              << " last token line " << t.lastTokenLine;
}

std::vector<Scanned> scan(const std::string& source, bool direct) {
    Scanner scanner(source);
    scanner.setDirect(direct);
    std::vector<Scanned> tokens;
    StackValue value;
    for (int kind; (kind = scanner.next(value)) != 0;)
        tokens.push_back({kind, std::string(value.text), value.line, scanner.currentLine(), scanner.lastTokenLine()});
    return tokens;
}

void expectSameTokens(const std::string& source, const std::string& what) {
    std::vector<Scanned> automaton = scan(source, false);
    std::vector<Scanned> direct = scan(source, true);
    auto [a, d] = std::mismatch(automaton.begin(), automaton.end(), direct.begin(), direct.end());
    if (a == automaton.end() && d == direct.end()) return;
    ADD_FAILURE() << what << ": token " << (a - automaton.begin()) << " differs\n  automaton: "
                  << (a == automaton.end() ? std::string("(end)") : (std::ostringstream() << *a).str())
                  << "\n  direct:    "
                  << (d == direct.end() ? std::string("(end)") : (std::ostringstream() << *d).str());
}

TEST(Scanner, DirectScanningGivesTheAutomatonsTokens) {
    const char* cases[] = {
        // names, member names, type characters, "!" lookups
        "x = y + z\r\n",
        "a$ = b% & c& & d! & e# & f@\r\n",
        "Set rs = db!Customers\r\nrs!Name = rs![Last Name]\r\nx = a!\r\n",
        "obj.Method arg1, arg2\r\nobj.Prop(1).Sub.Item = 3\r\n",
        "x = Me.Caption & .Text\r\n",
        // keywords, words that begin phrases, statement words used as names
        "If a And Not b Or c Xor d Then x = 1 Else x = 2\r\n",
        "For i = 1 To 10 Step 2\r\nNext i\r\nFor Each v In col\r\nNext\r\n",
        "End If\r\nEnd_x = 1\r\nx = End_ + Endx\r\nEnd\r\n",
        "Exit Sub\r\nExit For\r\nSelect Case x\r\nCase Else\r\nEnd Select\r\n",
        "x = Len(s) + Len (t)\r\nLen = 3\r\nx = String$(3, \"a\") & String(2, 32)\r\nDim s As String * 10\r\n",
        "Print #1, x\r\nx.Print \"a\"\r\nLoad = 1\r\nLoad Form1\r\nName a As b\r\nName = \"x\"\r\n",
        "  Private Sub Foo(ByVal a As Long, Optional ByRef b, ParamArray c())\r\n  End Sub\r\n",
        "Public Function F() As Boolean\r\nF = True Or False Or Nothing Is Null Or Empty\r\nEnd Function\r\n",
        "On Error Resume Next\r\nOn Error GoTo Fail\r\nOn x GoSub a, b\r\nx.On = 1\r\n",
        "With obj\r\n.x = 1\r\n  .y = .z\r\nEnd With\r\n",
        "Rem a remark\r\nx = 1: Rem another\r\nRemark = 1\r\nRem_ = 2\r\n",
        "Open f For Input As #1\r\nLine Input #1, s\r\nClose #1\r\nGet #1, , x\r\nx = Get + Put\r\n",
        "Dim If2, Then_, For3 As Variant\r\nTypeOf x Is Form\r\nx = AddressOf Foo\r\n",
        "ReDim Preserve a(1 To 2)\r\nDim WithEvents w As C\r\nRaiseEvent Done\r\nImplements IFoo\r\n",
        // phrases read word by word, and their near misses
        "End  If\r\nEnd\tSub\r\nEnd Iff\r\nEnd If$\r\nEnd _\r\n If\r\nx = 1: End Select\r\nEnd With\r\n",
        "Exit Do\r\nExit For\r\nExit Fort\r\nSelect  Case x\r\nCase Else$\r\nCase Elsewhere\r\nCase Is > 1\r\n",
        "Case\r\nCase(1)\r\nCase _\r\n Else\r\nFor Each_x = 1\r\nFor Output\r\nFor\r\nOpen f For Binary As 1\r\n",
        "Dim s As String  *  10, t As String _\r\n * 5, u As String$\r\nx = String(3, 32)\r\n",
        "Private m_x As Long\r\nPublic Const C = 1\r\nPrivate Events As Long\r\nPrivate _\r\n Sub S()\r\n",
        "Public WithEvents w As C\r\nPrivate Static Sub S()\r\nPublic Subtotal As Long\r\nPrivate [x] As Long\r\n",
        "Private Type T\r\nEnd Type\r\nPublic Enum E\r\nEnd Enum\r\nPrivate Declare Sub S Lib \"k\" ()\r\n",
        "Set$ = 1\r\nDim$ = 2\r\nCall!x\r\nWith!y\r\nLet% = 3\r\nReDim a(1)\r\nSet:\r\nDim: x = 1\r\n",
        "Private Function F()\r\nPublic Property Get P()\r\nPrivate Property  Let _\r\n Q(v)\r\nPublic Property "
        "Foo\r\n",
        "Private Declare Function F Lib \"k\" ()\r\nPublic Declare Sub S Lib \"k\" ()\r\nPrivate Declare Fun\r\n",
        "Sub Main()\r\nFunction F$()\r\nProperty Set P(v)\r\nProperty Got\r\nSub_x = 1\r\nPrivate Sub_x\r\n",
        "On Error GoTo Fail\r\nOn Local Error Resume Next\r\nOn Errors\r\nOn x GoTo a\r\nOn _\r\n Error GoTo 0\r\n",
        "Fail:\r\nErr_1: x = 1\r\nLoop:\r\nClose:\r\nx:=1\r\n\xe9t\xe9:\r\n  Indented: y = 2\r\n",
        "x = a _\r\n + b\r\nx = a _ \r\n  + b\r\nx = a _x\r\nx = a _\r\ny = 1\r\nf _\r\n(1)\r\n",
        // labels and line numbers at the start of a line
        "Fail:\r\n  Resume Next\r\n10 x = 1\r\n20: y = 2\r\nLoop:\r\nx = a:b = c\r\nc:=1\r\n",
        "40'note\r\n50\r\n60\t' note\r\n  70 x\r\n8x = 1\r\n9.5\r\n10#\r\n11e\r\nx = 1 + _\r\n12 * 3\r\n",
        "x = Foo(1,_\r\n2 * 3)\r\nx = \"a\"&_\r\n\"b\"\r\nx = 1 + _\r\n_\r\n2\r\nx = a _\f\r\n3 y\r\n",
        // numbers, dates, hexadecimal and octal
        "x = 1 + 1.5 + .5 + 1e5 + 1E+5 + 2D-3 + 3# + 4! + 5@ + 6% + 7& + &H1F + &HFF& + &O17 + &17\r\n",
        "x = #1/2/2000# + #12:30 PM# + #Jan 1, 2000#\r\nx = a # b\r\n",
        // strings
        "s = \"a \"\"quoted\"\" word\" & \"\" & \"'not a comment\"\r\ns = \"unterminated\r\nt = 1\r\n",
        // comments, continued comments, continued lines
        "x = 1 ' a comment _\r\n  going on _\r\n  and on\r\ny = 2 'x_\r\nz = 3 '_\r\n",
        "' a comment line\r\n'\r\nx = a + _\r\n    b\r\nCall Foo(a, _\r\n  b)\r\n",
        "x = 1 ' comment _\n  on an LF line\ny = 2 ' comment _\r  on a CR line\rz = 3\r",
        "x = 1 ' a comment _\t\r\n  going on _ \r\n  and on\r\ny = 2 ' x _ \t",
        "x = 1 ' a comment _\r\n_\r\n  and on\r\nRem a remark _\r\n  going on\r\ny = 2: Rem _\r\nz = 3\r\n",
        // operators
        "If a <> b Or a >< b Or a <= b Or a =< b Or a >= b Or a => b Or a < b Or a > b Then\r\n",
        "x = a * b / c \\ d ^ e - f Mod g Like h Eqv i Imp j; k\r\n",
        "Foo a:=1, b:=2\r\n",
        // blanks of every kind, and text that is none of the above
        "x\t=\f1\x1a+ 2\r\n  \t y = [odd name] + [x\r\nz = ~ ? $\r\n",
        "x = caf\xe9 + \xe9t\xe9 + na\xefve$\r\n",
        // declarations, type and enum blocks, conditional compilation, headers
        "VERSION 5.00\r\nBegin VB.Form Form1\r\n   Caption = \"x\"\r\nEnd\r\nAttribute VB_Name = \"Form1\"\r\n",
        "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"C\"\r\n",
        "Private Type T\r\n  a As Long\r\n  End_ As String\r\nEnd Type\r\nEnum E\r\n  A = 1\r\n  B\r\nEnd Enum\r\n",
        "#If Win32 Then\r\nDeclare Function F Lib \"k\" Alias \"G\" () As Long\r\n#Else\r\nx = 1\r\n#End If\r\n#Const "
        "A = 1\r\n",
        "DefInt A-Z\r\nOption Explicit\r\nOption Base 1\r\nConst C = 1, D = \"x\"\r\nPublic Event E(ByVal x)\r\n",
        "Property Get P() As Long\r\nEnd Property\r\nFriend Static Sub S()\r\nEnd Sub\r\n",
        // no line end at the end of the text
        "x = y",
        "",
        // phrases of the phrase table: words on continued lines, a word that
        // goes on, three words, at a statement's start only
        "Open f For Binary Access Read Write Lock Read Write As #1\r\nOpen f For Input Access Read _\r\n Write As "
        "1\r\n",
        "End _\r\n  If\r\nExit  _\r\n Sub\r\nEnd Ifx\r\nEnd If2\r\nCase _\r\nElse\r\nFor _\r\n Each x In y\r\n",
        "x = a.End If\r\nOn Local _\r\n Error GoTo 0\r\nOn Error Resume Next\r\nLine Input #1, s\r\nx = Line Input\r\n",
        "Select Case x: Case Else: End Select\r\nAccess = Lock + Read\r\nLock Read_x\r\n",
        // a last line that is a comment going on with " _"
        "x = 1\r\n' _",
        "' _",
        "' a _\r\n _",
        "x = 1 ' _\r\n",
        "x = 1 _",
        // blanks and continuations before ".", "!" and "(": after the name
        // a statement begins with, and anywhere else
        "Foo _\r\n  !Name & x\r\nFoo _\r\n  .Name\r\nFoo _\r\n  (1), 2\r\nFoo (1)\r\nFoo.Bar .x, !y\r\n",
        "z = y (1)\r\nz = y _\r\n  (1).a _\r\n  .b _\r\n  !c\r\nCall Foo (1)\r\nFoo a, b (1), c .d\r\n",
        "a(1, (2)).b (c)\r\nIf x Then Foo .a Else y = z (1)\r\nx: Foo (1): Bar .a\r\n10 Foo !a\r\n",
        "Dim s As String _\r\n * 10\r\nDim t As String _\r\n _\r\n  *  5\r\nx = String _\r\n (3, 32)\r\n",
    };
    for (const char* source : cases) expectSameTokens(source, std::string("\"") + source + "\"");
}

// After the name a statement begins with, a blank or a continuation before
// ".", "!" or "(" begins the first argument of the call; anywhere else the
// name goes on over it. Each case: the text and the kinds of its tokens up to
// the first line end.
TEST(Scanner, MembersAndArgumentsAfterBlanksAndContinuations) {
    struct Case {
        const char* text;
        std::vector<int> kinds;
    };
    const int ID = Tok::TK_IDENTIFIER, DOT = Tok::TK_DOT, WDOT = Tok::TK_WITHDOT, BANG = Tok::TK_BANG,
              WBANG = Tok::TK_WITHBANG, CALLP = Tok::TK_CALL_LPAREN, LP = Tok::TK_LPAREN, RP = Tok::TK_RPAREN,
              NUM = Tok::TK_NUMBER, EQ = Tok::TK_EQ, AMP = Tok::TK_AMP, COMMA = Tok::TK_COMMA;
    const Case cases[] = {
        {"Foo _\r\n  !Name & x\r\n", {ID, WBANG, ID, AMP, ID}},
        {"Foo !Name & x\r\n", {ID, WBANG, ID, AMP, ID}},
        {"Foo!Name & x\r\n", {ID, BANG, ID, AMP, ID}},
        {"Foo _\r\n  .Name\r\n", {ID, WDOT, ID}},
        {"Foo _\r\n  (1), 2\r\n", {ID, LP, NUM, RP, COMMA, NUM}},
        {"Foo.Bar (1)\r\n", {ID, DOT, ID, LP, NUM, RP}},
        {"Foo(1).Bar (2)\r\n", {ID, CALLP, NUM, RP, DOT, ID, LP, NUM, RP}},
        {"Foo(1, (2)) .Bar\r\n", {ID, CALLP, NUM, COMMA, LP, NUM, RP, RP, WDOT, ID}},
        {"z = y (1)\r\n", {ID, EQ, ID, CALLP, NUM, RP}},
        {"z = y _\r\n  (1)\r\n", {ID, EQ, ID, CALLP, NUM, RP}},
        {"z = rs _\r\n  !Name & x\r\n", {ID, EQ, ID, BANG, ID, AMP, ID}},
        {"z = rs _\r\n  .Name\r\n", {ID, EQ, ID, DOT, ID}},
        {"z = f(1) _\r\n  .Name\r\n", {ID, EQ, ID, CALLP, NUM, RP, DOT, ID}},
        {"Foo a (1)\r\n", {ID, ID, CALLP, NUM, RP}},
        {".Foo (1)\r\n", {WDOT, ID, LP, NUM, RP}},
        {"!Foo .a\r\n", {WBANG, ID, WDOT, ID}},
        {"Call Foo (1)\r\n", {Tok::TK_CALL, ID, CALLP, NUM, RP}},
        {"Dim a (5)\r\n", {Tok::TK_DIM, ID, CALLP, NUM, RP}},
    };
    for (bool direct : {false, true}) {
        for (const Case& c : cases) {
            std::vector<int> kinds;
            for (const Scanned& t : scan(c.text, direct)) {
                if (t.kind == Tok::TK_NL) break;
                kinds.push_back(t.kind);
            }
            EXPECT_EQ(kinds, c.kinds) << c.text << (direct ? " (direct)" : " (automaton)");
        }
    }
}

// The heads of procedures and declarations come from the phrase table, with
// the scope words each may take; where a text makes no head, its first word
// stands alone: a scope word declares variables, any other is a name.
TEST(Scanner, StatementHeadsTakeTheirScopeWords) {
    struct Case {
        const char* source;
        int kind;
        const char* text;
    };
    const Case cases[] = {
        {"Public Static Property Get P()\r\n", Tok::TK_PROCEDURE, "Public Static Property Get"},
        {"Friend Sub S()\r\n", Tok::TK_PROCEDURE, "Friend Sub"},
        {"Static Function F()\r\n", Tok::TK_PROCEDURE, "Static Function"},
        {"Private _\r\n Static _\r\n Function F()\r\n", Tok::TK_PROCEDURE, "Private _\r\n Static _\r\n Function"},
        {"Static Public Sub S()\r\n", Tok::TK_DIM, "Static"},
        {"Private Static x As Long\r\n", Tok::TK_DIM, "Private"},
        {"Global Const C = 1\r\n", Tok::TK_CONST, "Global Const"},
        {"Friend Const C = 1\r\n", Tok::TK_IDENTIFIER, "Friend"},
        {"Private Declare Function F Lib \"k\" ()\r\n", Tok::TK_DECLARE, "Private Declare Function"},
        {"Friend Declare Sub S Lib \"k\" ()\r\n", Tok::TK_IDENTIFIER, "Friend"},
        {"Public Event E(x)\r\n", Tok::TK_EVENT, "Public Event"},
        {"Event(1) = 2\r\n", Tok::TK_IDENTIFIER, "Event"},
        {"Public Type(1) As Long\r\n", Tok::TK_DIM, "Public"},
        {"Global Type T\r\n", Tok::TK_TYPE, "Global Type"},
        {"Global Enum E\r\n", Tok::TK_DIM, "Global"},
        {"Enum E\r\n", Tok::TK_ENUM, "Enum"},
        {"Option Compare Text\r\n", Tok::TK_OPTION, "Option Compare Text"},
        {"Option Base 1\r\n", Tok::TK_OPTION, "Option Base 1"},
        {"Option Base 1x\r\n", Tok::TK_IDENTIFIER, "Option"},
        {"Option  _\r\n Private Module\r\n", Tok::TK_OPTION, "Option  _\r\n Private Module"},
        {"Private Option Explicit\r\n", Tok::TK_DIM, "Private"},
        {"Private_ Sub S()\r\n", Tok::TK_IDENTIFIER, "Private_"},
        // "_" right after a word is part of a name, not a line continuation
        {"Private_\r\nSub S()\r\n", Tok::TK_IDENTIFIER, "Private_"},
        {"Property = 1\r\n", Tok::TK_IDENTIFIER, "Property"},
    };
    for (const Case& c : cases) {
        for (bool direct : {false, true}) {
            std::vector<Scanned> tokens = scan(c.source, direct);
            ASSERT_FALSE(tokens.empty()) << c.source;
            EXPECT_EQ(tokens[0].kind, c.kind) << c.source << (direct ? " (direct)" : " (automaton)");
            EXPECT_EQ(tokens[0].text, c.text) << c.source << (direct ? " (direct)" : " (automaton)");
        }
    }
}

// The buffer of a file is reused for the next one, so what lies after a
// text's end is the rest of a longer file before it. The scanner stops at
// the end of the text on every path, also where a comment's " _" asks for a
// line after the last one.
TEST(Scanner, StopsAtTheEndOfTheTextWhateverFollowsInTheBuffer) {
    const char* cases[] = {"' _", "x = 1\r\n' _", "x = 1 ' a _\r\n' _", "' _\r\n", "x = 1 ' _\r\n", "x _", "x = \"a _"};
    for (const char* source : cases) {
        for (bool direct : {false, true}) {
            vbfs::FileBuffer buffer;
            buffer.assign(std::string(300, 'y') + " ' _\r\nStale = 1 ' z _\r\n\r\n", Scanner::kSlack);
            buffer.assign(source, Scanner::kSlack);
            const char* begin = buffer.data();
            const char* end = begin + buffer.size() + 1;  // with the line end the scanner may add
            Scanner scanner(buffer);
            scanner.setDirect(direct);
            StackValue value;
            int tokens = 0;
            for (int kind; (kind = scanner.next(value)) != 0 && tokens < 100; ++tokens) {
                EXPECT_GE(value.text.data(), begin) << source << (direct ? " direct" : " automaton");
                EXPECT_LE(value.text.data() + value.text.size(), end) << source << (direct ? " direct" : " automaton");
                EXPECT_EQ(value.text.find("Stale"), std::string_view::npos) << source;
            }
            EXPECT_LT(tokens, 100) << source;
            EXPECT_EQ(scan(source, direct), scan(source, false)) << source;
        }
    }
}

TEST(Scanner, DirectScanningGivesTheAutomatonsTokensOnTheCorpus) {
    KS_REQUIRE_CORPUS();
    std::filesystem::path corpus = testsupport::corpusDir();
    int files = 0;
    for (const std::filesystem::path& file : test::sourceFilesUnder(corpus)) {
        expectSameTokens(test::readBytes(file), file.string());
        ++files;
        if (HasFailure()) break;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace ksvb5p
