// The code formatter as a macro uses it: code in, settings, lines out.
#include "addin/host/vbhmacros/tests/shell_run.h"

namespace {

const char* const kLoadCode =
    "  Dim f As Object, i As Integer\r\n"
    "  Set f = Formatter\r\n"
    "  f.BlankEnable = False\r\n"
    "  f.Text = \"Sub A()\" & vbCrLf & \"If x Then\" & vbCrLf & \"y = 1\" & vbCrLf & \"End If\" & vbCrLf & \"End Sub\"";

TEST_F(ShellMacro, TheFormatterIndentsByItsSettingsAndGivesTheLinesBack) {
    struct Case {
        const char* settings;
        const char* printed;
    } cases[] = {
        {"f.IndentAmount = 2", "[Sub A()]\n[  If x Then]\n[    y = 1]\n[  End If]\n[End Sub]\n"},
        {"f.IndentAmount = 4", "[Sub A()]\n[    If x Then]\n[        y = 1]\n[    End If]\n[End Sub]\n"},
        {"f.IndentEnable = False", "[Sub A()]\n[If x Then]\n[y = 1]\n[End If]\n[End Sub]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Outcome o = runMain({kLoadCode, QString("  ") + c.settings, "  f.Format", "  For i = 1 To f.Items.Count",
                             "    Debug.Print \"[\" & Replace(Split(f.Text, vbCrLf)(i - 1), vbTab, \"\\t\") & \"]\"",
                             "  Next"});
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, c.printed);
    }
}

// Line numbers go onto the statements inside the procedure, in a column of
// their own; taken off again, the next Format indents as before, and the
// file holds those lines with CR LF.
TEST_F(ShellMacro, TheFormatterNumbersLinesAndSavesThemToAFile) {
    Outcome o = runMain({kLoadCode, "  f.IndentAmount = 2", "  f.NumberLines 10, 10",
                         "  Debug.Print Replace(f.Text, vbCrLf, \"|\")", "  f.RemoveLineNumbers", "  f.Format",
                         "  f.SaveToFile \"out.bas\""});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "Sub A()|10   If x Then|20     y = 1|30   End If|End Sub|\n");
    EXPECT_EQ(read("out.bas"), "Sub A()\r\n  If x Then\r\n    y = 1\r\n  End If\r\nEnd Sub\r\n");
}

}  // namespace
