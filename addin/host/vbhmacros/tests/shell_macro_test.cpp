// "halvornex-ide --macro" as a user runs it: the built shell with an
// argument vector in a private settings folder and Windows folder, its
// standard output, standard error and exit status.
#include <signal.h>

#include <QThread>

#include "addin/host/vbhmacros/tests/shell_run.h"

namespace {

TEST_F(ShellMacro, AMacroReachesTheStatusWindowAndTheIdeAndPrintsToStandardOutput) {
    write("m.ksm",
          "Sub Main()\r\n"
          "  Status.Message = \"working\"\r\n"
          "  Debug.Print \"status: \"; Status.Message\r\n"
          "  Debug.Print \"projects:\"; VBIDE.VBProjects.Count\r\n"
          "  Debug.Print \"name: \"; VBIDE.VBProjects(1).Name\r\n"
          "End Sub\r\n");
    Outcome o = run({"--macro", "m.ksm", kSampleProject});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "status: working\nprojects: 1 \nname: Sample\n");
    EXPECT_EQ(o.err, "");
}

TEST_F(ShellMacro, HelperMembersAreCallableBareBesideStatusAndTheIde) {
    write("m.ksm",
          "Sub Main()\r\n"
          "  Debug.Print CommandArgs(\"Raw\")\r\n"
          "  Debug.Print Trim(CommandArgs(\"b\"))\r\n"
          "  Debug.Print Quote(\"q\")\r\n"
          "  Debug.Print ActiveVBProject.Name\r\n"
          "  Debug.Print VBInst Is VBIDE\r\n"
          "  Status.Message = Quote(VBIDE.ActiveVBProject.Name)\r\n"
          "  Debug.Print Status.Message\r\n"
          "End Sub\r\n");
    Outcome o = run({"--macro", "m.ksm", "--args", "a, b:= two", kSampleProject});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "a, b:= two\ntwo\n\"q\"\nSample\nTrue\n\"Sample\"\n");
}

TEST_F(ShellMacro, TheSampleMacroOfTheDemoListsTheSampleProject) {
    Outcome o = run({"--macro", KS_SAMPLES_DIR "/macros/ListProject.ksm", kSampleProject});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "Sample\n  frmMain: 23 lines\n  mMain: 81 lines\n  CCustomer: 40 lines\n3 components listed\n");
}

// A project with a related document and a resource file: they have no code
// and are not listed.
TEST_F(ShellMacro, TheSampleListingSkipsComponentsWithoutCode) {
    write("R\xC3\xA9sum\xC3\xA9/Notes.vbp",
          "Type=Exe\r\nModule=mMain; mMain.bas\r\nRelatedDoc=Notes.txt\r\nResFile32=\"Strings.res\"\r\n"
          "Name=\"Notes\"\r\n");
    write("R\xC3\xA9sum\xC3\xA9/mMain.bas", "Attribute VB_Name = \"mMain\"\r\nSub Main()\r\nEnd Sub\r\n");
    write("R\xC3\xA9sum\xC3\xA9/Notes.txt", "caf\xE9\r\n");
    write("R\xC3\xA9sum\xC3\xA9/Strings.res", QByteArray(32, '\0'));
    Outcome o = run({"--macro", KS_SAMPLES_DIR "/macros/ListProject.ksm", QString::fromUtf8("Résumé/Notes.vbp")});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "Notes\n  mMain: 2 lines\n1 components listed\n");
}

TEST_F(ShellMacro, TheStartUpMacroRunsOnceBeforeTheCommandLineMacro) {
    write("macros/Autoexec.ksm", "Sub Main()\r\n  Debug.Print \"autoexec\"\r\nEnd Sub\r\n");
    write("m.ksm", "Sub Main()\r\n  Debug.Print \"main\"\r\nEnd Sub\r\n");
    Outcome o = run({"--macro", "m.ksm"});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "autoexec\nmain\n");
}

TEST_F(ShellMacro, AnErrorInTheStartUpMacroIsSilentAndTheRunGoesOn) {
    write("macros/Autoexec.ksm", "Sub Main()\r\n  x = 1 / 0\r\nEnd Sub\r\n");
    write("m.ksm", "Sub Main()\r\n  Debug.Print \"main\"\r\nEnd Sub\r\n");
    Outcome o = run({"--macro", "m.ksm"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "main\n");
    EXPECT_EQ(o.err, "");
}

TEST_F(ShellMacro, ExitStatusAndStandardErrorForEachWayARunCanFail) {
    write("fails.ksm", "Sub Main()\r\n  Debug.Print \"before\"\r\n  x = 1 / 0\r\nEnd Sub\r\n");
    write("broken.ksm", "Sub Main()\r\n  If Then\r\nEnd Sub\r\n");
    struct Case {
        QStringList args;
        int status;
        QString errStart;
    } cases[] = {
        {{"--macro", "fails.ksm"}, 1, "fails.ksm:3: Division by zero"},
        {{"--macro", "broken.ksm"}, 2, "broken.ksm:2: "},
        {{"--macro", "missing.ksm"}, 2, "missing.ksm: cannot read the macro file"},
        {{"--macro", "fails.ksm", "missing.vbp"}, 2, "missing.vbp: "},
        {{"--macro"}, 2, "halvornex-ide: --macro needs a value"},
        {{"--args", "x", "p.vbp"}, 2, "halvornex-ide: --args needs --macro"},
        {{"--macro", "fails.ksm", "--bogus"}, 2, "halvornex-ide: unknown option --bogus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        Outcome o = run(c.args);
        EXPECT_EQ(o.status, c.status);
        EXPECT_TRUE(o.err.startsWith(c.errStart)) << o.err.toStdString();
    }
}

// Macros that used to end the IDE, and every unsaved change with it: each
// now ends as a run that failed, or a macro that did not load, with the
// reason on standard error, and never by a signal.
TEST_F(ShellMacro, HostileMacrosEndWithAnErrorNotASignal) {
    write("five.txt", "abcde");
    const QByteArray concatenation =
        "Sub Main()\r\n  x = \"a\"" + QByteArray(" & \"a\"").repeated(30000) + "\r\nEnd Sub\r\n";
    // Types nested 20,000 deep, declared outermost or innermost first.
    QByteArray outermostFirst, innermostFirst = "Type T0\r\n  x As Long\r\nEnd Type\r\n";
    for (int i = 0; i < 19999; ++i)
        outermostFirst +=
            "Type T" + QByteArray::number(i) + "\r\n  x As T" + QByteArray::number(i + 1) + "\r\nEnd Type\r\n";
    outermostFirst += "Type T19999\r\n  x As Long\r\nEnd Type\r\nSub Main()\r\n  Dim v As T0\r\nEnd Sub\r\n";
    for (int i = 1; i < 20000; ++i)
        innermostFirst +=
            "Type T" + QByteArray::number(i) + "\r\n  y As T" + QByteArray::number(i - 1) + "\r\nEnd Type\r\n";
    innermostFirst += "Sub Main()\r\n  Dim v As T19999\r\nEnd Sub\r\n";
    const struct {
        const char* what;
        QByteArray macro;
        int status;
        QString err, out;
    } cases[] = {
        {"a chain of 100,000 Collections freed",
         "Sub Main()\r\n  Dim c As Collection, d As Collection, i As Long\r\n  Set c = New Collection\r\n"
         "  For i = 1 To 100000\r\n    Set d = New Collection: d.Add c: Set c = d\r\n  Next\r\n"
         "  Set d = Nothing: Set c = Nothing\r\n  Debug.Print \"freed\"\r\nEnd Sub\r\n",
         0, "", "freed\n"},
        {"a Type that contains itself", "Type R\r\n  x As R\r\nEnd Type\r\nSub Main()\r\n  Dim r As R\r\nEnd Sub\r\n",
         1, "m.ksm:2: Type R contains itself through x\n", ""},
        {"a module variable of a Type that contains itself through another",
         "Type A\r\n  b As B\r\nEnd Type\r\nType B\r\n  a As A\r\nEnd Type\r\nDim g As A\r\nSub Main()\r\nEnd Sub\r\n",
         1, "m.ksm:5: Type B contains itself through a\n", ""},
        {"a concatenation of 30,000 texts", concatenation, 2, "m.ksm:2: Expression too complex\n", ""},
        {"Types nested 20,000 deep, outermost first", outermostFirst, 1, "m.ksm:599: Types nested too deeply\n", ""},
        {"Types nested 20,000 deep, innermost first", innermostFirst, 1, "m.ksm:602: Types nested too deeply\n", ""},
        {"a GoSub that never returns", "Sub Main()\r\nAgain:\r\n  GoSub Again\r\nEnd Sub\r\n", 1,
         "m.ksm:3: Out of stack space\n", ""},
        {"an array of 3000 records of two megabytes each",
         "Type Big\r\n  s(1 To 16) As String * 65526\r\nEnd Type\r\nSub Main()\r\n  Dim x(1 To 3000) As Big\r\n"
         "  Debug.Print \"made\"\r\nEnd Sub\r\n",
         1, "m.ksm:4: Out of memory\n", ""},
        {"Input$ of two gigabytes from a file of five bytes",
         "Sub Main()\r\n  Open \"five.txt\" For Input As #1\r\n  Debug.Print Len(Input$(2147483647, #1))\r\nEnd "
         "Sub\r\n",
         1, "m.ksm:3: Input past end of file\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("m.ksm", c.macro);
        Outcome o = run({"--macro", "m.ksm"});
        EXPECT_FALSE(o.crashed);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, c.out);
    }
}

// Ctrl+C, or SIGTERM as `timeout` sends it (to the program, then to its
// process group), stops a run that would not end by itself: what it printed
// is kept, and the shell says why it ended, with the status a shell counts.
TEST_F(ShellMacro, ASignalStopsTheRunAndKeepsWhatItPrinted) {
    const struct {
        int signal;
        int status;
        const char* text;
    } cases[] = {
        {SIGINT, 130, "Stopped (Ctrl+C): the run did not finish"},
        {SIGTERM, 143, "Stopped (SIGTERM): the run did not finish"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QFile::remove(testsupport::qtPath(dir_, "started"));
        write("m.ksm",
              "Sub Main()\r\n  Debug.Print \"before\"\r\n  Open \"started\" For Output As #1: Close #1\r\n"
              "  Do: Loop\r\nEnd Sub\r\n");
        QProcess p;
        start(p, {"--macro", "m.ksm"});
        ASSERT_TRUE(p.waitForStarted());
        for (int i = 0; i < 3000 && !QFile::exists(testsupport::qtPath(dir_, "started")); ++i) QThread::msleep(10);
        ASSERT_TRUE(QFile::exists(testsupport::qtPath(dir_, "started")));
        ::kill(static_cast<pid_t>(p.processId()), c.signal);
        ::kill(static_cast<pid_t>(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.status);
        EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardOutput()), "before\n");
        EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardError()), "m.ksm:4: " + QString(c.text) + "\n");
    }
}

// Nobody can answer a message box here: what the add-in reports while it
// starts goes to standard error and the run goes on.
TEST_F(ShellMacro, AnOutOfProcessEditorThatCannotStartIsReportedAndTheRunGoesOn) {
    write("config/halvornex/VB Halvornex For VB5.ini", "[Settings]\nRun out of process=True\n");
    // A copy of the shell and the libraries it finds beside itself, without
    // the editor program.
    QDir().mkpath(testsupport::qtPath(dir_, "bin"));
    const QString program = testsupport::qtPath(dir_, "bin/halvornex-ide");
    ASSERT_TRUE(QFile::copy(HALVORNEX_IDE, program));
    const QDir built = QFileInfo(HALVORNEX_IDE).dir();
    for (const QString& library : built.entryList({"*.so"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(built.filePath(library), testsupport::qtPath(dir_, "bin/" + library)));
    write("m.ksm", "Sub Main()\r\n  Debug.Print \"main\"\r\nEnd Sub\r\n");
    Outcome o = run({"--macro", "m.ksm"}, program);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "main\n");
    EXPECT_TRUE(o.err.startsWith("VB Halvornex: An error occurred while attempting to create and initialize"))
        << o.err.toStdString();
}

// Nobody can resume a run here: a Stop statement ends it with its place on
// standard error, whether or not macros may run out of process.
TEST_F(ShellMacro, AStopStatementEndsTheRun) {
    for (const char* outOfProcess : {"False", "True"}) {
        SCOPED_TRACE(outOfProcess);
        write("config/halvornex/VB Halvornex For VB5.ini",
              "[Settings]\nMacro Path=" + testsupport::qtPath(dir_, "macros").toUtf8() +
                  "\nRun out of process=" + outOfProcess + "\n");
        Outcome o = runMain({"  Debug.Print \"before\"", "  Stop", "  Debug.Print \"after\""});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "before\n");
        EXPECT_TRUE(o.err.endsWith("m.ksm:3: Stop statement: nobody can resume this run, so it ends here\n"))
            << o.err.toStdString();
    }
}

// A message box answers its default button, and its text goes to standard
// error with the run's other questions, apart from what the macro prints.
TEST_F(ShellMacro, MsgBoxAnswersItsDefaultButtonOnStandardError) {
    Outcome o = runMain({"  Debug.Print MsgBox(\"Sure?\", vbYesNo + vbDefaultButton2)",
                         "  Debug.Print MsgBox(\"Again?\", vbYesNoCancel + vbDefaultButton3)",
                         "  Debug.Print MsgBox(\"Fine.\")"});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, " 7 \n 2 \n 1 \n");
    EXPECT_EQ(o.err, "Sure?\nAgain?\nFine.\n");
}

// A run that disconnects its own add-in ends there, and the shell still
// takes everything down and exits normally.
TEST_F(ShellMacro, AMacroThatDisconnectsItsOwnAddInEndsTheRun) {
    const QStringList ways[] = {
        {"  DisconnectAddIn \"VBHalvornex5.Connect\""},
        {"  VBIDE.Addins(\"VBHalvornex5.Connect\").Connect = False"},
    };
    for (const QStringList& way : ways) {
        SCOPED_TRACE(way.join(' ').toStdString());
        Outcome o = runMain(QStringList{"  Debug.Print \"before\""} + way + QStringList{"  Debug.Print \"after\""});
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, "before\n");
        EXPECT_EQ(o.err, "");
    }
}

TEST_F(ShellMacro, WithoutTheAddInConnectedNothingRuns) {
    listAddIn("0");
    write("m.ksm", "Sub Main()\r\n  Debug.Print \"main\"\r\nEnd Sub\r\n");
    Outcome o = run({"--macro", "m.ksm"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(o.err.contains("is not connected")) << o.err.toStdString();
}

}  // namespace
