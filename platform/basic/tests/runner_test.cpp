// halvornex-macro as a user runs it: the built program with an argument
// vector, its standard output, standard error and exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "testsupport/temp_dir_qt.h"

namespace {

struct Outcome {
    int status;
    QString out, err;
};

class Runner : public testing::Test {
protected:
    testsupport::TempDir dir_{"macro runner "};

    QString write(const QString& name, const QByteArray& text) {
        QString path = testsupport::qtPath(dir_, name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    Outcome run(const QStringList& args, const QByteArray& input = {}, const QString& locale = {}) {
        QProcess p;
        p.setWorkingDirectory(testsupport::qtPath(dir_));
        if (!locale.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove(QStringLiteral("LC_CTYPE"));
            environment.insert(QStringLiteral("LC_ALL"), locale);
            p.setProcessEnvironment(environment);
        }
        p.start(KS_BIN_DIR "/halvornex-macro", args);
        EXPECT_TRUE(p.waitForStarted());
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(20000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }

    // Starts the runner on `path` and waits until the macro has made the
    // file "started" in the test folder.
    void startUntilStarted(QProcess& p, const QString& path) {
        QFile::remove(testsupport::qtPath(dir_, "started"));
        p.setWorkingDirectory(testsupport::qtPath(dir_));
        p.start(KS_BIN_DIR "/halvornex-macro", {path});
        ASSERT_TRUE(p.waitForStarted());
        for (int i = 0; i < 1000 && !QFile::exists(testsupport::qtPath(dir_, "started")); ++i) QThread::msleep(10);
        ASSERT_TRUE(QFile::exists(testsupport::qtPath(dir_, "started")));
    }
};

TEST_F(Runner, RunsSubMainWithItsArguments) {
    QString path = write("args.ksm",
                         "Sub Main()\r\n"
                         "    Dim a\r\n"
                         "    Debug.Print Args.Count; Command$\r\n"
                         "    For Each a In Args\r\n"
                         "        Debug.Print \"[\" & a & \"]\"\r\n"
                         "    Next\r\n"
                         "End Sub\r\n");
    Outcome o = run({path, "one", "two words", "\"quoted\";rm"});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, " 3 one two words \"quoted\";rm\n[one]\n[two words]\n[\"quoted\";rm]\n");
    EXPECT_EQ(o.err, "");
}

// A macro file is read in its encoding: one an editor of this system saved
// in UTF-8 as UTF-8, the suite's own Windows-1252 as it stands. Either way
// an accented letter is one character and a Cyrillic or Chinese word prints
// as it was written.
TEST_F(Runner, AMacroFileIsReadInItsEncoding) {
    const QByteArray body =
        "    Debug.Print \"A\xC3\xB1o\"; Len(\"A\xC3\xB1o\"); Asc(Mid(\"A\xC3\xB1o\", 2, 1))\n"
        "    Debug.Print \"\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\"; \" \xE9\xA1\xB9\xE7\x9B\xAE\"\n"
        "    Debug.Print UCase(\"\xC3\xA9t\xC3\xA9\") = \"\xC3\x89T\xC3\x89\"\n";
    const struct {
        const char* name;
        QByteArray text;
        QString printed;
    } cases[] = {
        {"utf8.ksm", "Sub Main()\n" + body + "End Sub\n", QString::fromUtf8("Año 3  241 \nПроект 项目\nTrue\n")},
        {"bom.ksm", "\xEF\xBB\xBFSub Main()\r\n" + body + "End Sub\r\n",
         QString::fromUtf8("Año 3  241 \nПроект 项目\nTrue\n")},
        {"cp1252.ksm", "Sub Main()\r\n    Debug.Print \"A\xF1o\"; Len(\"A\xF1o\"); \" \x80\"\r\nEnd Sub\r\n",
         QString::fromUtf8("Año 3  €\n")},
    };
    for (const auto& c : cases) {
        const Outcome o = run({write(QString::fromUtf8(c.name), c.text)}, {}, QStringLiteral("C.UTF-8"));
        EXPECT_EQ(o.status, 0) << c.name << o.err.toStdString();
        EXPECT_EQ(o.out, c.printed) << c.name;
    }
}

TEST_F(Runner, UncaughtErrorGivesFileLineAndTextAndStatusOne) {
    QString path = write("fail.ksm", "Sub Main()\n    Debug.Print \"start\"\n    Err.Raise 5\nEnd Sub\n");
    Outcome o = run({path});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "start\n");
    EXPECT_EQ(o.err, path + ":3: Invalid procedure call or argument\n");
}

TEST_F(Runner, SyntaxErrorsAndUnreadableFilesGiveStatusTwo) {
    QString bad = write("bad.ksm", "Sub Main()\n    If Then\nEnd Sub\n");
    Outcome o = run({bad});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, bad + ":2: Expected: expression\n");

    QString undeclared = write("undeclared.ksm", "Option Explicit\nSub Main()\n    x = 1\nEnd Sub\n");
    o = run({undeclared});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, undeclared + ":3: Variable not defined: x\n");

    QString missing = testsupport::qtPath(dir_, "missing.ksm");
    o = run({missing});
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(o.err.startsWith(missing + ":0: ")) << o.err.toStdString();

    o = run({});
    EXPECT_EQ(o.status, 2);
}

TEST_F(Runner, MsgBoxPrintsAndInputBoxReadsALine) {
    QString path = write("ask.ksm",
                         "Sub Main()\n"
                         "    Debug.Print MsgBox(\"Continue?\", vbYesNo)\n"
                         "    Debug.Print \"<\" & InputBox(\"Name?\") & \">\"\n"
                         "    Debug.Print \"<\" & InputBox(\"Again?\", , \"fallback\") & \">\"\n"
                         "End Sub\n");
    Outcome o = run({path}, "Ada\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, " 6 \n<Ada>\n<fallback>\n");
    EXPECT_EQ(o.err, "Continue?\nName?\nAgain?\n");
}

// Nobody can press a button: a message box answers its default button, the
// one its default-button bits name when the box has it.
TEST_F(Runner, MsgBoxAnswersItsDefaultButton) {
    struct Case {
        const char* style;
        int answer;
    } cases[] = {
        {"vbOKOnly", 1},
        {"vbOKCancel + vbDefaultButton2", 2},
        {"vbYesNo", 6},
        {"vbYesNo + vbDefaultButton2", 7},
        {"vbYesNoCancel + vbDefaultButton3", 2},
        {"vbAbortRetryIgnore + vbDefaultButton2", 4},
        {"vbAbortRetryIgnore + vbDefaultButton3 + vbCritical", 5},
        {"vbRetryCancel + vbDefaultButton2", 2},
        {"vbYesNo + vbDefaultButton3", 6},  // no third button: the first
        {"vbOKOnly + vbDefaultButton4", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        QString path =
            write("ask.ksm", QByteArray("Sub Main()\n    Debug.Print MsgBox(\"Sure?\", ") + c.style + ")\nEnd Sub\n");
        Outcome o = run({path});
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out, QString(" %1 \n").arg(c.answer));
        EXPECT_EQ(o.err, "Sure?\n");
    }
}

// A Stop statement that nobody can resume ends the run, and says where.
TEST_F(Runner, AStopStatementEndsTheRun) {
    QString path =
        write("stop.ksm", "Sub Main()\n    Debug.Print \"before\"\n    Stop\n    Debug.Print \"after\"\nEnd Sub\n");
    Outcome o = run({path});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "before\n");
    EXPECT_EQ(o.err, path + ":3: Stop statement: nobody can resume this run, so it ends here\n");
}

// Ctrl+C stops a run that would not end by itself: the runner says that the
// run was stopped and where, and ends with a status of its own.
TEST_F(Runner, CtrlCStopsTheRunAndSaysSo) {
    QString path = write("loop.ksm",
                         "Sub Main()\n    Open \"started\" For Output As #1: Close #1\n    Do\n        n = n + 1\n"
                         "    Loop\nEnd Sub\n");
    QProcess p;
    startUntilStarted(p, path);
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 130);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(err.startsWith(path + ":")) << err.toStdString();
    EXPECT_TRUE(err.endsWith(": Stopped (Ctrl+C): the run did not finish\n")) << err.toStdString();
}

// SIGTERM (as `timeout` sends it) stops a run as Ctrl+C does: what the
// macro printed before is kept, and the runner says why it ended.
TEST_F(Runner, SigtermStopsTheRunAndKeepsWhatItPrinted) {
    QString path = write("loop.ksm",
                         "Sub Main()\n    Debug.Print \"before\"\n    Open \"started\" For Output As #1: Close #1\n"
                         "    Do: Loop\nEnd Sub\n");
    QProcess p;
    startUntilStarted(p, path);
    // As `timeout` sends it: to the program, then to its process group.
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 143);
    EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardOutput()), "before\n");
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(err, path + ":4: Stopped (SIGTERM): the run did not finish\n");
}

// Ctrl+C is heard inside a built-in that works long on one call (here each
// searches four million characters for a text of a million that is
// nowhere, minutes of work): the run stops there, the statement after it
// never runs.
TEST_F(Runner, CtrlCStopsALongBuiltIn) {
    const char* const calls[] = {
        "InStr(s, n)",          "InStr(1, s, n, vbTextCompare)",  "InStrRev(s, n)",      "InStrB(s, n)",
        "Replace(s, n, \"x\")", "Split(s, n, -1, vbTextCompare)", "Filter(Array(s), n)",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        QFile::remove(testsupport::qtPath(dir_, "finished"));
        QString path =
            write("long.ksm", QByteArray("Sub Main()\n    Dim s As String, n As String, r\n"
                                         "    s = String(4000000, \"a\"): n = String(1000000, \"a\") & \"b\"\n"
                                         "    Open \"started\" For Output As #1: Close #1\n    r = ") +
                                  call + "\n    Open \"finished\" For Output As #1: Close #1\nEnd Sub\n");
        QProcess p;
        startUntilStarted(p, path);
        ::kill(static_cast<pid_t>(p.processId()), SIGINT);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 130);
        EXPECT_FALSE(QFile::exists(testsupport::qtPath(dir_, "finished")));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_TRUE(err.startsWith(path + ":")) << err.toStdString();
        EXPECT_TRUE(err.endsWith(": Stopped (Ctrl+C): the run did not finish\n")) << err.toStdString();
    }
}

// Types nested 20,000 deep are refused as the load's error whichever way
// round they are declared, never made by a recursion as deep.
TEST_F(Runner, TypesNestedTooDeeplyAreALoadErrorInEitherOrder) {
    QByteArray outermostFirst, innermostFirst = "Type T0\n  x As Long\nEnd Type\n";
    for (int i = 0; i < 19999; ++i)
        outermostFirst += "Type T" + QByteArray::number(i) + "\n  x As T" + QByteArray::number(i + 1) + "\nEnd Type\n";
    outermostFirst += "Type T19999\n  x As Long\nEnd Type\nSub Main()\n  Dim v As T0\nEnd Sub\n";
    for (int i = 1; i < 20000; ++i)
        innermostFirst += "Type T" + QByteArray::number(i) + "\n  y As T" + QByteArray::number(i - 1) + "\nEnd Type\n";
    innermostFirst += "Sub Main()\n  Dim v As T19999\nEnd Sub\n";
    const struct {
        const char* order;
        QByteArray source;
        int line;
    } cases[] = {{"outermost first", outermostFirst, 599}, {"innermost first", innermostFirst, 602}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        QString path = write("nest.ksm", c.source);
        Outcome o = run({path});
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, path + ":" + QString::number(c.line) + ": Types nested too deeply\n");
        EXPECT_EQ(o.out, "");
    }
}

// Input$ past the end of a small file fails at the file's end without
// first taking the memory its count names (2 GB here).
TEST_F(Runner, InputPastTheEndTakesNoMoreMemoryThanTheFileHolds) {
    write("five.txt", "abcde");
    QString path = write("input.ksm",
                         "Sub Main()\n    Open \"five.txt\" For Input As #1\n"
                         "    Debug.Print Len(Input$(2147483647, #1))\nEnd Sub\n");
    Outcome o = run({path});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, path + ":3: Input past end of file\n");
    struct rusage usage {};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 512 * 1024);  // kilobytes, of the largest run so far
}

TEST_F(Runner, ShellStartsAProgramWithoutAShell) {
    // A shell would run the second command and create "pwned".
    QString path = write("shell.ksm",
                         "Sub Main()\n"
                         "    Dim pid\n"
                         "    pid = Shell(\"touch \"\"a;touch pwned\"\" plain\")\n"
                         "    Debug.Print pid > 0\n"
                         "End Sub\n");
    Outcome o = run({path});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "True\n");
    for (int i = 0; i < 100 && !QFile::exists(testsupport::qtPath(dir_, "plain")); ++i) QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(testsupport::qtPath(dir_, "a;touch pwned")));
    EXPECT_TRUE(QFile::exists(testsupport::qtPath(dir_, "plain")));
    EXPECT_FALSE(QFile::exists(testsupport::qtPath(dir_, "pwned")));
}

TEST_F(Runner, ShellOfAMissingProgramIsFileNotFound) {
    QString path = write("noprog.ksm", "Sub Main()\n    Shell \"no-such-program-here\"\nEnd Sub\n");
    Outcome o = run({path});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, path + ":2: File not found\n");
}

}  // namespace
