// The programs as a new user first meets them: the usage of each, a run from the command line without a display and
// without a splash, and the add-in list the shell writes on its first start.
#include <QDirIterator>
#include <QElapsedTimer>

#include <functional>

#include "addin/host/vbhmacros/tests/shell_run.h"

namespace {

Outcome startProgram(const QString& program, const QStringList& args, const QString& folder,
                     const std::function<void(QProcessEnvironment&)>& adjust = {}) {
    QProcess p;
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", folder + "/config");
    env.insert("HALVORNEX_WINDOWS_DIR", folder + "/windows");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    if (adjust) adjust(env);
    p.setProcessEnvironment(env);
    p.start(program, args);
    EXPECT_TRUE(p.waitForStarted());
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not end";
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

QStringList filesUnder(const QString& folder) {
    QStringList files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    files.sort();
    return files;
}

class FirstStart : public ShellMacro {};

// Asked for it, each program prints its usage on standard output and ends
// with 0; given arguments it cannot take (or none, where it needs some), the
// error and the usage go to standard error and it ends with 2. Neither needs
// a display, opens a window or writes a file.
TEST_F(FirstStart, AskedForHelpOrWithoutArgumentsEachProgramGivesItsUsageAndWritesNothing) {
    struct Case {
        QString program;
        QStringList args;
        int status;
        QString usage;  // the start of standard output (status 0) or standard error
    };
    const std::vector<Case> cases = {
        {HALVORNEX_IDE, {"--help"}, 0, "usage: halvornex-ide"},
        {HALVORNEX_IDE, {"-h"}, 0, "usage: halvornex-ide"},
        {HALVORNEX_IDE, {"--macro"}, 2, "halvornex-ide: --macro needs a value\nusage: halvornex-ide"},
        {HALVORNEX_IDE, {"--nonsense"}, 2, "halvornex-ide: unknown option --nonsense\nusage: halvornex-ide"},
        {KS_BIN_DIR "/halvornex-macro", {"--help"}, 0, "usage: halvornex-macro"},
        {KS_BIN_DIR "/halvornex-macro", {}, 2, "halvornex-macro: no macro file named\nusage: halvornex-macro"},
        {KS_BIN_DIR "/ksvb5p", {}, 2, "ksvb5p: no project named\nusage: ksvb5p"},
        {KS_BIN_DIR "/ksvb5p", {"--help"}, 0, "usage: ksvb5p"},
        {KS_BIN_DIR "/VBHLVTSM", {"--help"}, 0, "usage: VBHLVTSM"},
        {KS_BIN_DIR "/VBHLVTSM", {"--caf\u00e9"}, 2, "VBHLVTSM: unknown option --caf\u00e9\nusage: VBHLVTSM"},
        {KS_BIN_DIR "/TarrowReport32", {"--help"}, 0, "usage: TarrowReport32"},
        {KS_BIN_DIR "/TarrowReport32", {"-h"}, 0, "usage: TarrowReport32"},
        {KS_BIN_DIR "/TarrowReport32", {"--list"}, 2, "TarrowReport32: unknown option --list\nusage: TarrowReport32"},
        {KS_BIN_DIR "/mervale", {"--help"}, 0, "usage: mervale"},
        {KS_BIN_DIR "/mervale", {"--pipe"}, 2, "mervale: unknown option --pipe\nusage: mervale"},
    };
    QFile::remove(testsupport::qtPath(dir_, "windows/vbaddin.ini"));
    const QStringList before = filesUnder(testsupport::qtPath(dir_));
    for (const Case& c : cases) {
        SCOPED_TRACE((c.program + " " + c.args.join(' ')).toStdString());
        // No display and no platform chosen: the usage needs neither.
        Outcome o = startProgram(c.program, c.args, testsupport::qtPath(dir_),
                                 [](QProcessEnvironment& env) { env.remove("QT_QPA_PLATFORM"); });
        EXPECT_EQ(o.status, c.status) << o.err.toStdString();
        EXPECT_TRUE((c.status == 0 ? o.out : o.err).startsWith(c.usage)) << o.out.toStdString() << o.err.toStdString();
        EXPECT_EQ(c.status == 0 ? o.err : o.out, "");
        EXPECT_EQ(filesUnder(testsupport::qtPath(dir_)), before);
    }
}

// The parser engine says by its exit status whether it wrote its parse
// data; a project it cannot read still gets its message in the status file.
TEST_F(FirstStart, TheParserEngineEndsWithOneWhenItCannotReadTheProject) {
    const QString sample = copySample();
    struct Case {
        QString project;
        int status;
        const char* statusFile;  // what PSTATUS.DAT says; nullptr: none
    };
    const Case cases[] = {
        {testsupport::qtPath(dir_, "Caf\u00e9/missing.vbp"), 1, "missing.vbp - File Not Found."},
        {sample, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project.toStdString());
        QFile::remove(testsupport::qtPath(dir_, "PSTATUS.DAT"));
        Outcome o = startProgram(KS_BIN_DIR "/ksvb5p", {c.project + "|" + testsupport::qtPath(dir_, "ppcond.dat")},
                                 testsupport::qtPath(dir_));
        EXPECT_EQ(o.status, c.status) << o.err.toStdString();
        EXPECT_EQ(QFile::exists(testsupport::qtPath(dir_, "PSTATUS.DAT")), c.statusFile != nullptr);
        if (c.statusFile) {
            EXPECT_TRUE(read("PSTATUS.DAT").contains(c.statusFile)) << read("PSTATUS.DAT").toStdString();
        }
    }
}

// Without a display and without a platform named, a run from the command
// line draws off screen; it shows no splash and does not wait for one.
TEST_F(FirstStart, AMacroRunNeedsNoDisplayAndShowsNoSplash) {
    // A splash of two minutes: a run that waited for it could not pass
    // for a slow one, however loaded the machine.
    write("config/halvornex/Halvornex IDE.ini", "[Add-Ins]\r\nSplash Milliseconds=120000\r\n");
    write("m.ksm", "Sub Main()\r\n  Debug.Print VBIDE.VBProjects(1).Name\r\nEnd Sub\r\n");
    QElapsedTimer clock;
    clock.start();
    Outcome o = startProgram(HALVORNEX_IDE, {"--macro", "m.ksm", kSampleProject}, testsupport::qtPath(dir_),
                             [](QProcessEnvironment& env) { env.remove("QT_QPA_PLATFORM"); });
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "Sample\n");
    EXPECT_EQ(o.err, "");
    EXPECT_LT(clock.elapsed(), 60000);
}

// A user without an add-in list: the shell writes the suite's, so the add-in
// connects, and the where-used browser is listed without being loaded.
TEST_F(FirstStart, TheFirstStartWritesTheAddInListAndConnectsTheAddIn) {
    QFile::remove(testsupport::qtPath(dir_, "windows/vbaddin.ini"));
    Outcome o = runMain(
        {"  Dim a As Object", "  For Each a In VBIDE.Addins", "    Debug.Print a.ProgId; \" \"; a.Connect", "  Next"});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "VBHalvornex5.Connect True\nUseTrace.Connect False\n");
    EXPECT_EQ(read("windows/vbaddin.ini"), "[Add-Ins32]\r\nVBHalvornex5.Connect=1\r\nUseTrace.Connect=0\r\n");

    // The user's own list stays as it is.
    listAddIn("0");
    o = runMain({"  Debug.Print VBIDE.Addins.Count"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(read("windows/vbaddin.ini"), "[Add-Ins32]\r\nVBHalvornex5.Connect=0\r\n");
}

}  // namespace
