// What one macro leaves for the next of the same run (language extensions
// it adds), the status window, and the spell checker on text that needs no
// answer from the user.
#include "addin/host/vbhmacros/tests/shell_run.h"

namespace {

// The start-up macro makes objects and adds them to the language; the
// command-line macro reaches them as a variable and by their members.
TEST_F(ShellMacro, AnExtensionAddedByAMacroServesTheNextMacro) {
    write("macros/Autoexec.ksm",
          "Sub Main()\r\n"
          "  Dim names As Object, lines As Object\r\n"
          "  Set names = NewCollection\r\n"
          "  names.Add \"first\": names.Add \"second\"\r\n"
          "  MacroEditor.AddExtension \"Names\", names\r\n"
          "  Set lines = NewCollection\r\n"
          "  lines.Add \"only\"\r\n"
          "  MacroEditor.AddExtension \"Lines.\", lines\r\n"
          "End Sub\r\n");
    Outcome o = runMain({
        "  Debug.Print Names.Count; Names(2)",
        "  Debug.Print Lines.Count; Lines.Item(1)",
    });
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, " 2 second\n 1 only\n");
}

TEST_F(ShellMacro, TheStatusWindowKeepsTheLastMessageAndTheProgress) {
    Outcome o = runMain({
        "  Dim i As Integer",
        "  Status.Progress.Min = 0",
        "  Status.Progress.Max = 4",
        "  For i = 1 To 4",
        "    Status.Message = \"step \" & i",
        "    Status.Progress.Value = i",
        "  Next",
        "  Debug.Print Status.Message; Status.Progress.Value; Status.Progress.Max",
    });
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "step 4 4  4 \n");
}

// Words the dictionary knows need no dialog: the text comes back whole and
// nothing is replaced. A word that needs the user cannot be answered in a
// run without windows: the check is cancelled (-3) with the text unchanged
// and a line on standard error, and the run goes on.
TEST_F(ShellMacro, TheSpellerPassesKnownWordsAndCancelsWhereItWouldAsk) {
    struct Case {
        const char* text;
        const char* printed;
        const char* error;
    } cases[] = {
        {"the quick brown fox|jumps over the lazy dog", " 0  0 False|the quick brown fox|jumps over the lazy dog\n",
         ""},
        {"the qiuck fox", " 0 -3 False|the qiuck fox\n",
         "VB Halvornex: spelling check cancelled at \"qiuck\": nobody can answer its dialog here\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Outcome o = runMain({
            "  Dim s As Object",
            "  Set s = Speller",
            QString("  s.CheckText Replace(\"%1\", \"|\", vbCrLf), \"Words\"").arg(c.text),
            "  Debug.Print s.Error; s.ResultCode; s.ReplaceOccurred & \"|\" & Replace(s.Text, vbCrLf, \"|\")",
        });
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, c.printed);
        EXPECT_EQ(o.err, c.error);
    }
}

}  // namespace
