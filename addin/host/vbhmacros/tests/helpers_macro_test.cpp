// The macro helper's text members, the awk splitter and the command-line
// arguments as a macro run from the shell meets them.
#include "addin/host/vbhmacros/tests/shell_run.h"

namespace {

// One macro prints each expression on its own line; the table holds what
// the run must print for it.
TEST_F(ShellMacro, TextHelpersPrintTheirResults) {
    struct Case {
        const char* expression;
        const char* printed;
    } cases[] = {
        {"StringReplace(\"a-b-c\", \"-\", \"+\", 0)", "a+b+c"},
        {"StringReplace(\"a-b-c\", \"-\", \"+\", 1)", "a+b-c"},
        {"StringiReplace(\"Dim X, x\", \"x\", \"y\", 0)", "Dim y, y"},
        {"StrCount(\"a,b,,c\", \",\")", " 3 "},
        {"Strnpos(\"a.b.c.d\", \".\", 3)", " 6 "},
        {"Strpbrk(\"name = value\", \"=:\")", " 6 "},
        {"Replace(SortText(\"pear\" & vbCrLf & \"apple\" & vbCrLf & \"fig\"), vbCrLf, \"|\")", "apple|fig|pear"},
        // The first letter that matches, in either case.
        {"AddAccelerator(\"Save all\", \"A\")", "S&ave all"},
        {"GetAccelerator(\"E&xit\")", "x"},
        {"RemoveAccelerator(\"Save && E&xit\")", "Save && Exit"},
        // Quote leaves inner quotes single; UnQuote undoubles them.
        {"Quote(\"say \"\"hi\"\"\")", "\"say \"hi\"\""},
        {"UnQuote(\"\"\"a\"\"\"\"b\"\"\")", "a\"b"},
    };
    QStringList body;
    QString expected;
    for (const Case& c : cases) {
        body << QString("  Debug.Print %1").arg(c.expression);
        expected += QString(c.printed) + "\n";
    }
    Outcome o = runMain(body);
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, expected);
}

TEST_F(ShellMacro, StringToArrayAndArrayToStringGoBothWays) {
    Outcome o = runMain({
        "  Dim lines(0 To 2) As String",
        "  StringToArray \"one\" & vbCrLf & \"two\" & vbCrLf & \"three\", lines",
        "  Debug.Print lines(2); lines(0)",
        "  lines(1) = \"TWO\"",
        "  Debug.Print Replace(ArrayToString(lines), vbCrLf, \"/\")",
    });
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "threeone\none/TWO/three\n");
}

// The separator is matched as a whole string, and empty fields are dropped.
TEST_F(ShellMacro, AwkSplitsRecordsByItsFieldSeparator) {
    Outcome o = runMain({
        "  Dim awk As Object, i As Integer",
        "  Set awk = CreateAwk",
        "  awk.FS = \"; \"",
        "  awk.L = \"Name; Kind;x; ; Balance\"",
        "  For i = 1 To awk.NF",
        "    Debug.Print i; \"[\" & awk.f(i) & \"]\"",
        "  Next",
        "  awk.L = \"single\"",
        "  Debug.Print awk.NF; awk.f(1)",
    });
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, " 1 [Name]\n 2 [Kind;x]\n 3 [Balance]\n 1 single\n");
}

// An absent key raises, as a collection does; macros guard the keys they
// may not be given.
TEST_F(ShellMacro, CommandArgumentsComeRawAndByKey) {
    struct Case {
        const char* args;
        const char* index;
        const char* printed;
    } cases[] = {
        {"Indent:=4,Comments", "\"Indent\"", "Indent:=4,Comments|4|0"},
        // An argument without a name is held by its position.
        {"Indent:=4,Comments", "2", "Indent:=4,Comments|Comments|0"},
        {"Author:=Sample Person", "\"author\"", "Author:=Sample Person|Sample Person|0"},
        {"Author:=Sample Person", "\"Indent\"", "Author:=Sample Person||5"},
        // A name given twice keeps its first value.
        {"a:=1, a:=2", "\"A\"", "a:=1, a:=2|1|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args) + " " + c.index);
        Outcome o = runMain({"  Dim v", "  On Error Resume Next", QString("  v = Trim(CommandArgs(%1))").arg(c.index),
                             "  Debug.Print CommandArgs(\"Raw\") & \"|\" & v & \"|\" & Err.Number"},
                            {"--args", c.args});
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, QString(c.printed) + "\n");
    }
}

// The start-up macro and the command-line macro of one run share the
// global collection.
TEST_F(ShellMacro, TheGlobalCollectionCarriesFromTheStartUpMacroToTheCommandLineMacro) {
    write("macros/Autoexec.ksm",
          "Sub Main()\r\n"
          "  GlobalCollection.Add \"from autoexec\", \"greeting\"\r\n"
          "  GlobalCollection.Add 42, \"answer\"\r\n"
          "End Sub\r\n");
    Outcome o = runMain({
        "  Debug.Print GlobalCollection.Count",
        "  Debug.Print GlobalCollection(\"greeting\")",
        "  ReplaceGlobalItem GlobalCollection(\"answer\") + 1, \"answer\"",
        "  Debug.Print GlobalCollection(\"answer\")",
    });
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, " 2 \nfrom autoexec\n 43 \n");
}

}  // namespace
