// The suite's programs that run macros, run as a user runs them: each lets
// a macro create every class of the suite and reach the formatter's dialog.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "automation/object.h"
#include "automation/registry.h"
#include "macroserver/mervale.h"
#include "addin/host/vbhmacros/tests/shell_run.h"
#include "vbfs/native_path.h"

namespace {

const char* const kMacroProgIds[] = {
    "VBHalvornex5.ksCodeLines", "VBHalvornex5.ksCodeLine",    "VBHalvornex5.ksAwk",    "VBHalvornex5.ksSpeller",
    "VBHalvornex5.ksMacroHelp", "VBHalvornex5.ksMacroEditor", "VBHalvornex5.Connect",  "VBHalvornex5.dobMain",
    "VBHalvornex5.dobStatus",   "VBHalvornex5.dobMessage",    "VBHalvornex5.dobAbout", "VBHalvornex5.ksProgressBar",
    "ksVBParse.ksParser",
};

// Creates each class and prints what failed, one line each.
QStringList createEveryClass() {
    QStringList body{"  Dim o As Object", "  On Error Resume Next"};
    for (const char* progId : kMacroProgIds) {
        body << "  Err.Clear" << QString("  Set o = CreateObject(\"%1\")").arg(progId)
             << QString("  If Err.Number <> 0 Then Debug.Print \"%1: \" & Err.Number").arg(progId);
    }
    return body;
}

const QString kMacroRunner = HALVORNEX_MACRO;

// The children of the process that have ended and wait to be reaped.
int zombiesOf(qint64 parent) {
    int count = 0;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // pid (name) state ppid ...
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[0] == "Z" && rest[1].toLongLong() == parent) ++count;
    }
    return count;
}

// Five programs started, then a mark, then the macro stays a while so that
// its zombies, if any, can be seen.
const char* const kFiveShells =
    "Sub Main()\r\n"
    "  Dim i As Integer, n As Integer, t As Single\r\n"
    "  For i = 1 To 5\r\n"
    "    Shell \"/bin/true\"\r\n"
    "  Next\r\n"
    "  n = FreeFile\r\n"
    "  Open \"shells.txt\" For Output As #n\r\n"
    "  Close #n\r\n"
    "  t = Timer\r\n"
    "  Do While Timer < t + 4 And Timer >= t\r\n"
    "    DoEvents\r\n"
    "  Loop\r\n"
    "End Sub\r\n";

struct Program {
    const char* name;
    QString path;
    QStringList args;  // before the macro file
};
const Program kRunners[] = {
    {"halvornex-macro", kMacroRunner, {}},
    {"halvornex-ide --macro", HALVORNEX_IDE, {"--macro"}},
};

// Starts the runner on m.ksm and waits until the macro has left its mark
// (the file `mark` in the test folder).
class RunnerMacro : public ShellMacro {
protected:
    bool startUntilMarked(QProcess& process, const Program& p, const QString& mark) {
        QFile::remove(testsupport::qtPath(dir_, mark));
        start(process, p.args + QStringList{"m.ksm"}, p.path);
        return process.waitForStarted() &&
               QTest::qWaitFor([&] { return QFile::exists(testsupport::qtPath(dir_, mark)); }, 60000);
    }
};

TEST_F(ShellMacro, EveryClassOfTheSuiteIsCreatableInEachMacroRunner) {
    write("m.ksm", ("Sub Main()\r\n" + createEveryClass().join("\r\n") + "\r\nEnd Sub\r\n").toUtf8());
    for (const Program& p : kRunners) {
        SCOPED_TRACE(p.name);
        Outcome o = run(p.args + QStringList{"m.ksm"}, p.path);
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, "");
    }
}

// Each runner, as a user runs it from a terminal: a macro file named with
// an accent, files it makes named in UTF-8, what it writes to a file in the
// suite's Windows-1252, and what it prints and the error it raises in the
// locale's encoding: UTF-8 where the locale says so, the suite's own bytes
// in the C locale.
TEST_F(ShellMacro, EachMacroRunnerKeepsAccentsInFileNamesAndTexts) {
    write(QString::fromUtf8("Café.ksm"),
          "Sub Main()\r\n"
          "  Open \"Cr\xE8me \x80.txt\" For Output As #1\r\n"
          "  Print #1, \"\xE9t\xE9\"\r\n"
          "  Close #1\r\n"
          "  Debug.Print Dir(\"*.txt\"); Len(Dir(\"*.txt\"))\r\n"
          "  Err.Raise 5, , \"Caf\xE9 failed\"\r\n"
          "End Sub\r\n");
    const struct {
        const char* locale;
        QByteArray out, err;
    } locales[] = {
        {"C.UTF-8", "Cr\xC3\xA8me \xE2\x82\xAC.txt 11 \n", "Caf\xC3\xA9.ksm:6: Caf\xC3\xA9 failed\n"},
        {"C", "Cr\xE8me \x80.txt 11 \n", "Caf\xE9.ksm:6: Caf\xE9 failed\n"},
    };
    for (const auto& l : locales) {
        locale_ = l.locale;
        for (const Program& p : kRunners) {
            SCOPED_TRACE(std::string(p.name) + " in " + l.locale);
            QFile::remove(testsupport::qtPath(dir_, QString::fromUtf8("Crème €.txt")));
            QProcess process;
            start(process, p.args + QStringList{QString::fromUtf8("Café.ksm")}, p.path);
            ASSERT_TRUE(process.waitForFinished(60000));
            EXPECT_EQ(process.exitCode(), 1);
            EXPECT_EQ(process.readAllStandardOutput(), l.out);
            EXPECT_EQ(process.readAllStandardError(), l.err);
            EXPECT_EQ(read(QString::fromUtf8("Crème €.txt")), QByteArray("\xE9t\xE9\r\n"));
        }
    }
}

// Each runner on a macro kept in a folder named in Cyrillic or Chinese: the
// macro finds its own file there with Dir, writes beside it its name and
// its argument (Command$, the folder's name again), and prints the folder's
// path as the system names it. The IDE's runner also opens a project kept
// in such a folder, saves a new class and the project file there, and
// parses it.
TEST_F(ShellMacro, EachMacroRunnerWorksInFoldersNamedInAnyScript) {
    locale_ = "C.UTF-8";
    const QByteArray here = QDir(testsupport::qtPath(dir_)).canonicalPath().toUtf8();
    for (const QString& folder : {QString::fromUtf8("Кириллица"), QString::fromUtf8("CM CT 專案")}) {
        SCOPED_TRACE(folder.toStdString());
        // The folder's name in a macro's own text is the folder's UTF-8.
        const QByteArray name = folder.toUtf8();
        write(folder + "/m.ksm",
              "Sub Main()\r\n"
              "  Dim f As String\r\n"
              "  f = Dir(\"" +
                  name +
                  "/m*.ksm\")\r\n"
                  "  Open \"" +
                  name +
                  "/\" & Left$(f, Len(f) - 4) & \".txt\" For Output As #1\r\n"
                  "  Print #1, f; \"|\"; Command$\r\n"
                  "  Close #1\r\n"
                  "  Debug.Print CurDir & \"/\" & Dir(\"" +
                  name +
                  "\", vbDirectory)\r\n"
                  "End Sub\r\n");
        for (const Program& p : kRunners) {
            SCOPED_TRACE(p.name);
            QFile::remove(testsupport::qtPath(dir_, folder + "/m.txt"));
            // Only the runner's macro takes its arguments as Command$.
            const bool runner = p.args.isEmpty();
            QProcess process;
            start(process, p.args + QStringList{folder + "/m.ksm"} + (runner ? QStringList{folder} : QStringList{}),
                  p.path);
            ASSERT_TRUE(process.waitForFinished(60000));
            EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
            EXPECT_EQ(process.readAllStandardOutput(), here + "/" + name + "\n");
            EXPECT_EQ(read(folder + "/m.txt"), "m.ksm|" + (runner ? name : QByteArray()) + "\r\n");
        }

        copySample();
        ASSERT_TRUE(QDir(testsupport::qtPath(dir_)).rename("Sample", folder + "/Sample"));
        write(folder + "/project.ksm",
              "Sub Main()\r\n"
              "  Dim c As Object, p As Object, at As String\r\n"
              "  at = Left(ActiveVBProject.FileName, InStrRev(ActiveVBProject.FileName, \"/\"))\r\n"
              "  Set c = ActiveVBProject.VBComponents.Add(vbext_ct_ClassModule)\r\n"
              "  c.Name = \"CNote\"\r\n"
              "  c.SaveAs at & \"CNote.cls\"\r\n"
              "  ActiveVBProject.SaveAs ActiveVBProject.FileName\r\n"
              "  Set p = DoParse(ActiveVBProject.FileName)\r\n"
              "  Debug.Print ParserError; p.Project.ModulesCount\r\n"
              "End Sub\r\n");
        const Outcome o = run({"--macro", folder + "/project.ksm", folder + "/Sample/Sample.vbp"});
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, " 0  4 \n");
        EXPECT_TRUE(read(folder + "/Sample/Sample.vbp").contains("Class=CNote; CNote.cls\r\n"));
        EXPECT_TRUE(QFile::exists(testsupport::qtPath(dir_, folder + "/Sample/CNote.cls")));
        EXPECT_TRUE(QFile::exists(testsupport::qtPath(dir_, folder + "/Sample/Sample.xpd")));
    }
}

// halvornex-macro on a Sub Main of the lines given.
class MacroRunner : public ShellMacro {
protected:
    Outcome runMacro(const QStringList& body, const QStringList& args = {}, const QString& program = kMacroRunner) {
        write("m.ksm", ("Sub Main()\r\n" + body.join("\r\n") + "\r\nEnd Sub\r\n").toUtf8());
        return run(QStringList{"m.ksm"} + args, program);
    }
};

// The runner brings the suite's classes in from the library beside it when
// a macro first asks for one: the classes land in the program's own
// registry (a short class name after New finds them there), their errors
// reach the macro's Err, and their questions and the macro's message boxes
// go to standard error alike, in the order they come.
TEST_F(MacroRunner, TheMacroRunnersClassesShareItsRegistryErrorsAndStandardError) {
    Outcome o = runMacro({
        "  MsgBox \"before\"",
        "  Dim s As Object",
        "  Set s = CreateObject(\"VBHalvornex5.ksSpeller\")",
        "  s.CheckText \"the qiuck fox\", \"Words\"",
        "  Debug.Print s.ResultCode",
        "  Debug.Print TypeName(New ksParser)",
        "  On Error Resume Next",
        "  CreateObject(\"VBHalvornex5.ksCodeLines\").ShowFormatDialog",
        "  Debug.Print Err.Number; Err.Description",
        "  MsgBox \"after\"",
    });
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "-3 \nksParser\n 5 The formatter's dialog needs a display, and there is none\n");
    EXPECT_EQ(
        o.err,
        "before\nVB Halvornex: spelling check cancelled at \"qiuck\": nobody can answer its dialog here\nafter\n");
}

// Qt comes into the runner with the suite's classes, and only then: the
// macro looks for it among what its own process has mapped.
TEST_F(MacroRunner, TheMacroRunnerLoadsQtOnlyWhenAMacroCreatesAClassOfTheSuite) {
    struct Case {
        const char* name;
        const char* statement;
        const char* printed;
    } cases[] = {
        {"nothing created", "  Debug.Print 1", " 1 \nFalse\n"},
        {"a Collection", "  Debug.Print TypeName(New Collection)", "Collection\nFalse\n"},
        {"a class of the suite", "  Debug.Print TypeName(CreateObject(\"ksVBParse.ksParser\"))", "ksParser\nTrue\n"},
        {"a class nobody has", "  On Error Resume Next: CreateObject \"Nobody.Here\": Debug.Print Err.Number",
         " 429 \nTrue\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = runMacro({
            "  Dim n As Integer, line As String, qt As Boolean",
            c.statement,
            "  n = FreeFile",
            "  Open \"/proc/self/maps\" For Input As #n",
            "  Do While Not EOF(n)",
            "    Line Input #n, line",
            "    If InStr(line, \"libQt6Core\") > 0 Then qt = True",
            "  Loop",
            "  Close #n",
            "  Debug.Print qt",
        });
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, c.printed);
    }
}

// The arguments after the macro file are the macro's, even those that look
// like Qt's own options (which Qt would otherwise take away, or end the run
// on).
TEST_F(MacroRunner, TheMacroRunnerGivesEveryArgumentToTheMacro) {
    const QStringList cases[] = {
        {"-style", "fusion", "-reverse"},
        {"-platform", "xcb", "-display", ":99"},
        {"one", "-qwindowtitle", "two words", "-session", "x"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        Outcome o = runMacro({"  Dim a", "  Debug.Print TypeName(CreateObject(\"ksVBParse.ksParser\"))",
                              "  For Each a In Args", "    Debug.Print \"[\" & a & \"]\"", "  Next"},
                             args);
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, "ksParser\n[" + args.join("]\n[") + "]\n");
    }
}

// A runner whose library of classes is missing runs macros that need none
// of them, and says for one that does what is missing and why.
TEST_F(MacroRunner, AMacroRunnerWithoutItsLibraryOfClassesSaysWhichIsMissing) {
    const QString alone = testsupport::qtPath(dir_, "alone/halvornex-macro");
    QDir().mkpath(testsupport::qtPath(dir_, "alone"));
    ASSERT_TRUE(QFile::copy(kMacroRunner, alone));
    const QString missing = testsupport::qtPath(dir_, "alone/libhalvornex_classes.so");
    struct Case {
        QStringList body;
        int status;
        QString out, err;
    } cases[] = {
        {{"  Debug.Print TypeName(New Collection)"}, 0, "Collection\n", ""},
        {{"  Debug.Print TypeName(CreateObject(\"ksVBParse.ksParser\"))"},
         1,
         "",
         "m.ksm:2: The suite's classes cannot be loaded (libhalvornex_classes.so): " + missing +
             ": cannot open shared object file: No such file or directory\n"},
        {{"  On Error Resume Next", "  Dim o As Object", "  Set o = New ksParser", "  Debug.Print Err.Number",
          "  Set o = CreateObject(\"VBHalvornex5.ksCodeLines\")",
          "  Debug.Print Err.Number; InStr(Err.Description, \"libhalvornex_classes.so\") > 0"},
         0,
         " 429 \n 429 True\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.join('|').toStdString());
        Outcome o = runMacro(c.body, {}, alone);
        EXPECT_EQ(o.status, c.status) << o.err.toStdString();
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
    }
}

// A runner whose own file is deleted (upgraded while it runs) never loads
// the library of classes from the folder it was started in, where another
// user may have left one: deleted before it started, it cannot know its
// folder and says so; deleted while it ran, it kept the folder it found at
// its start. The macro waits for the test on a FIFO before it creates a
// class, and reports the maps of its process.
TEST_F(MacroRunner, ARunnerWhoseFileIsDeletedLoadsNothingFromTheCurrentFolder) {
    const QString planted = testsupport::qtPath(dir_, "planted");
    QDir().mkpath(planted);
    write("planted/libhalvornex_classes.so", "another user's library");
    ASSERT_EQ(::mkfifo(QFile::encodeName(testsupport::qtPath(dir_, "planted/go")).constData(), 0600), 0);
    write("planted/m.ksm",
          "Sub Main()\r\n"
          "  Dim n As Integer, line As String\r\n"
          "  Open \"go\" For Input As #1\r\n"
          "  Close #1\r\n"
          "  On Error Resume Next\r\n"
          "  Debug.Print TypeName(CreateObject(\"ksVBParse.ksParser\"))\r\n"
          "  Debug.Print Err.Number; Err.Description\r\n"
          "  On Error GoTo 0\r\n"
          "  n = FreeFile\r\n"
          "  Open \"/proc/self/maps\" For Input As #n\r\n"
          "  Do While Not EOF(n)\r\n"
          "    Line Input #n, line\r\n"
          "    If InStr(line, \"planted\") > 0 Then Debug.Print line\r\n"
          "  Loop\r\n"
          "  Close #n\r\n"
          "End Sub\r\n");
    for (const bool beforeStart : {true, false}) {
        SCOPED_TRACE(beforeStart ? "deleted before it started" : "deleted while it ran");
        const QString copy = testsupport::qtPath(dir_, QString("gone%1/halvornex-macro").arg(beforeStart));
        QDir().mkpath(QFileInfo(copy).path());
        ASSERT_TRUE(QFile::copy(kMacroRunner, copy));
        const QByteArray program = QFile::encodeName(copy);
        const int image = ::open(program.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(image, 0);
        if (beforeStart) ::unlink(program.constData());
        const QByteArray out = QFile::encodeName(testsupport::qtPath(dir_, "out.txt"));
        const QByteArray folder = QFile::encodeName(planted);
        const pid_t child = ::fork();
        if (child == 0) {
            const int to = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (to < 0 || ::chdir(folder.constData()) != 0) ::_exit(120);
            ::dup2(to, 1);
            ::dup2(to, 2);
            char name[] = "halvornex-macro", macro[] = "m.ksm";
            char* argv[] = {name, macro, nullptr};
            ::fexecve(image, argv, environ);
            ::_exit(121);
        }
        ::close(image);
        ASSERT_GT(child, 0);
        // The macro has started once it waits on the FIFO.
        int go = -1;
        for (int tries = 0; go < 0 && tries < 600; ++tries) {
            go = ::open(QFile::encodeName(testsupport::qtPath(dir_, "planted/go")).constData(), O_WRONLY | O_NONBLOCK);
            if (go < 0) QTest::qWait(50);
        }
        if (!beforeStart) ::unlink(program.constData());
        if (go >= 0) ::close(go);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string said = bytesOf(testsupport::qtPath(dir_, "out.txt")).toStdString();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
        const std::string why = beforeStart ? "The program's own folder cannot be found: its file was removed or "
                                              "replaced while it ran. Start the program again."
                                            : QFile::encodeName(copy).toStdString().substr(0, copy.size() - 15) +
                                                  "libhalvornex_classes.so: cannot open shared object file: No "
                                                  "such file or directory";
        EXPECT_EQ(said, " 429 The suite's classes cannot be loaded (libhalvornex_classes.so): " + why + "\n");
    }
}

// Under a locale whose decimal separator is a comma, the numbers of the
// source read as Basic reads them, and the locale that formats numbers is
// the user's for the whole run, before and after a class of the suite
// comes in. The locale is built into the test folder.
TEST_F(MacroRunner, UnderADecimalCommaLocaleLiteralsReadWithAPointAndFormatsStayTheSameAllRun) {
    QDir().mkpath(testsupport::qtPath(dir_, "locales"));
    QProcess localedef;
    localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", testsupport::qtPath(dir_, "locales/de_DE.UTF-8")});
    // Building a locale takes seconds, and minutes on a loaded machine: the
    // test's own time limit is the only one.
    ASSERT_TRUE(localedef.waitForFinished(-1));
    ASSERT_EQ(localedef.exitCode(), 0) << localedef.readAllStandardError().toStdString();
    qputenv("LOCPATH", testsupport::qtPath(dir_, "locales").toLocal8Bit());
    const QByteArray lang = qgetenv("LANG"), all = qgetenv("LC_ALL");
    qputenv("LANG", "de_DE.UTF-8");
    qunsetenv("LC_ALL");
    Outcome o = runMacro({
        "  Debug.Print 2.5; 1.5E+3; 0.125#; 7 / 2",
        "  Debug.Print Format$(1.5, \"0.00\")",
        "  Debug.Print TypeName(CreateObject(\"ksVBParse.ksParser\"))",
        "  Debug.Print Format$(1.5, \"0.00\")",
    });
    qunsetenv("LOCPATH");
    qputenv("LANG", lang);
    if (!all.isNull()) qputenv("LC_ALL", all);
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, " 2.5  1500  .125  3.5 \n1,50\nksParser\n1,50\n");
}

// A run from the command line drawing off screen has nobody to answer the
// formatter's dialog: each runner ends the run with an error that says so,
// instead of waiting on the dialog for ever.
TEST_F(RunnerMacro, EachMacroRunnerOffScreenSaysTheFormatDialogCannotOpen) {
    write("m.ksm",
          "Sub Main()\r\n"
          "  Dim f As Object\r\n"
          "  Set f = CreateObject(\"VBHalvornex5.ksCodeLines\")\r\n"
          "  f.ShowFormatDialog\r\n"
          "End Sub\r\n");
    for (const Program& p : kRunners) {
        SCOPED_TRACE(p.name);
        Outcome o = run(p.args + QStringList{"m.ksm"}, p.path);
        EXPECT_EQ(o.status, 1) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains("m.ksm:4: The formatter's dialog needs a display, and there is none"))
            << o.err.toStdString();
    }
}

TEST_F(ShellMacro, WithoutADisplayTheMacroRunnerSaysTheDialogCannotOpen) {
    write("m.ksm",
          "Sub Main()\r\n"
          "  CreateObject(\"VBHalvornex5.ksCodeLines\").ShowFormatDialog\r\n"
          "End Sub\r\n");
    QProcess process;
    process.setWorkingDirectory(testsupport::qtPath(dir_));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    process.setProcessEnvironment(env);
    process.start(kMacroRunner, {"m.ksm"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardError()),
              "m.ksm:2: The formatter's dialog needs a display, and there is none\n");
}

TEST_F(RunnerMacro, ProgramsAMacroStartsAreReapedInEachMacroRunner) {
    write("m.ksm", kFiveShells);
    for (const Program& p : kRunners) {
        SCOPED_TRACE(p.name);
        QProcess process;
        ASSERT_TRUE(startUntilMarked(process, p, "shells.txt"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return zombiesOf(process.processId()) == 0; }, 2000))
            << zombiesOf(process.processId()) << " zombies";
        EXPECT_EQ(process.state(), QProcess::Running);  // the macro still runs: nothing ended them for it
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
}

// The out-of-process editor, started by the add-in's side as the shell
// starts it.
TEST_F(ShellMacro, EveryClassOfTheSuiteIsCreatableInTheOutOfProcessEditor) {
    macroserver::MacroServerOptions options;
    options.program = KS_BIN_DIR "/mervale";
    macroserver::setMacroServerOptions(options);
    macroserver::registerMacroServerClasses();
    QStringList body{"  Dim o As Object"};
    for (const char* progId : kMacroProgIds) body << QString("  Set o = CreateObject(\"%1\")").arg(progId);
    const QString path = write("m.ksm", ("Sub Main()\r\n" + body.join("\r\n") + "\r\nEnd Sub\r\n").toUtf8());

    auto editor = automation::createObject("Mervale.Application");
    int ends = 0;
    std::string error;
    editor->connectEvent("MacroEnd", [&](automation::Args&) { ++ends; });
    editor->connectEvent("ErrorAlert", [&](automation::Args& a) { error = a.get(2).toString(); });
    editor->call("RunFile", {automation::Variant(path.toStdString())});
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends > 0 || !error.empty(); }, 30000));
    EXPECT_EQ(error, "");
    EXPECT_EQ(ends, 1);
    editor->call("Quit");
    macroserver::setMacroServerOptions({});
}

// The pipe to the out-of-process editor carries suite text both ways: the
// file to run, kept in a folder named in any script, and the error's file
// and text coming back.
TEST_F(ShellMacro, TheOutOfProcessEditorKeepsAccentsOnThePipe) {
    macroserver::MacroServerOptions options;
    options.program = KS_BIN_DIR "/mervale";
    macroserver::setMacroServerOptions(options);
    macroserver::registerMacroServerClasses();
    const QString before = QDir::currentPath();
    QDir::setCurrent(testsupport::qtPath(dir_));  // the editor starts here
    auto editor = automation::createObject("Mervale.Application");
    std::vector<std::string> alert;
    editor->connectEvent("ErrorAlert", [&](automation::Args& a) {
        alert = {a.get(0).toString(), a.get(1).toString(), a.get(2).toString()};
    });
    for (const QString& name : {QString::fromUtf8("Crème €.ksm"), QString::fromUtf8("Кириллица/Проект.ksm"),
                                QString::fromUtf8("CM CT 專案/Ελληνικά.ksm")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = write(name,
                                   "Sub Main()\r\n"
                                   "  Open \"\xC9t\xE9.txt\" For Output As #1\r\n"
                                   "  Close #1\r\n"
                                   "  Err.Raise 5, , \"Caf\xE9 \x9C failed\"\r\n"
                                   "End Sub\r\n");
        QFile::remove(testsupport::qtPath(dir_, QString::fromUtf8("Été.txt")));
        alert.clear();
        const std::string file = vbfs::suiteTextFromQt(path);
        editor->call("RunFile", {automation::Variant(file)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !alert.empty(); }, 30000));
        EXPECT_EQ(alert, (std::vector<std::string>{file, "4", "Caf\xE9 \x9C failed"}));
        EXPECT_TRUE(QFile::exists(testsupport::qtPath(dir_, QString::fromUtf8("Été.txt"))));
    }
    editor->call("Quit");
    QDir::setCurrent(before);
    macroserver::setMacroServerOptions({});
}

TEST_F(ShellMacro, ProgramsAMacroStartsAreReapedInTheOutOfProcessEditor) {
    macroserver::MacroServerOptions options;
    options.program = KS_BIN_DIR "/mervale";
    macroserver::setMacroServerOptions(options);
    macroserver::registerMacroServerClasses();
    const QString path = write("m.ksm", kFiveShells);
    const QString before = QDir::currentPath();
    QDir::setCurrent(testsupport::qtPath(dir_));  // the editor starts here

    auto editor =
        std::dynamic_pointer_cast<macroserver::MervaleApplication>(automation::createObject("Mervale.Application"));
    ASSERT_TRUE(editor);
    int ends = 0;
    editor->connectEvent("MacroEnd", [&](automation::Args&) { ++ends; });
    editor->call("RunFile", {automation::Variant(path.toStdString())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(testsupport::qtPath(dir_, "shells.txt")); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return zombiesOf(editor->childPid()) == 0; }, 2000))
        << zombiesOf(editor->childPid()) << " zombies";
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends > 0; }, 30000));
    editor->call("Quit");
    QDir::setCurrent(before);
    macroserver::setMacroServerOptions({});
}

}  // namespace

namespace {

// Each Basic example of the README runs in halvornex-macro as written and
// prints what the README says it prints (the text block after it).
TEST_F(MacroRunner, TheReadmesMacroExamplesRunAsWritten) {
    QFile readme(QStringLiteral(KS_SOURCE_ROOT "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    static const QRegularExpression example(QStringLiteral("```vb\\n(.*?)```\\s*\\n(?:[^`]*?)```text\\n(.*?)```"),
                                            QRegularExpression::DotMatchesEverythingOption);
    int examples = 0;
    for (auto m = example.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        SCOPED_TRACE(found.captured(1).toStdString());
        write("example.ksm", found.captured(1).toUtf8());
        const Outcome o = run({"example.ksm"}, kMacroRunner);
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, found.captured(2));
        ++examples;
    }
    EXPECT_GE(examples, 1);
}

}  // namespace
