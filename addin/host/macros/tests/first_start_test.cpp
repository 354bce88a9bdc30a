// The programs as a new user first meets them: the usage of each on
// standard error, a run from the command line without a display and without
// a splash, and the add-in list the shell writes on its first start.
#include <QDirIterator>
#include <QElapsedTimer>

#include <functional>

#include "addin/host/macros/tests/shell_run.h"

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
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

QStringList filesUnder(const QString& folder) {
    QStringList files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) files << it.next();
    files.sort();
    return files;
}

class FirstStart : public ShellMacro {};

TEST_F(FirstStart, AskedForHelpOrWithoutArgumentsEachProgramGivesItsUsageAndWritesNothing) {
    struct Case {
        QString program;
        QStringList args;
        QString usage;
    };
    const std::vector<Case> cases = {
        {HALVORNEX_IDE, {"--help"}, "usage: halvornex-ide"},
        {HALVORNEX_IDE, {"-h"}, "usage: halvornex-ide"},
        {HALVORNEX_IDE, {"--macro"}, "halvornex-ide: --macro needs a value\nusage: halvornex-ide"},
        {HALVORNEX_IDE, {"--nonsense"}, "halvornex-ide: unknown option --nonsense\nusage: halvornex-ide"},
        {KS_BIN_DIR "/halvornex-macro", {"--help"}, "usage: halvornex-macro"},
        {KS_BIN_DIR "/halvornex-macro", {}, "usage: halvornex-macro"},
        {KS_BIN_DIR "/ksvb5p", {}, "usage: ksvb5p"},
    };
    QFile::remove(dir_.filePath("windows/vbaddin.ini"));
    const QStringList before = filesUnder(dir_.path());
    for (const Case& c : cases) {
        SCOPED_TRACE((c.program + " " + c.args.join(' ')).toStdString());
        // No display and no platform chosen: the usage needs neither.
        Outcome o = startProgram(c.program, c.args, dir_.path(), [](QProcessEnvironment& env) { env.remove("QT_QPA_PLATFORM"); });
        EXPECT_EQ(o.status, 2) << o.err.toStdString();
        EXPECT_EQ(o.out, "");
        EXPECT_TRUE(o.err.startsWith(c.usage)) << o.err.toStdString();
        EXPECT_EQ(filesUnder(dir_.path()), before);
    }
}

// Without a display and without a platform named, a run from the command
// line draws off screen; it shows no splash and does not wait for one.
TEST_F(FirstStart, AMacroRunNeedsNoDisplayAndShowsNoSplash) {
    write("config/halvornex/Halvornex IDE.ini", "");  // the splash at its full three seconds
    write("m.ksm", "Sub Main()\r\n  Debug.Print VBIDE.VBProjects(1).Name\r\nEnd Sub\r\n");
    QElapsedTimer clock;
    clock.start();
    Outcome o = startProgram(HALVORNEX_IDE, {"--macro", "m.ksm", kSampleProject}, dir_.path(),
                      [](QProcessEnvironment& env) { env.remove("QT_QPA_PLATFORM"); });
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "Sample\n");
    EXPECT_EQ(o.err, "");
    EXPECT_LT(clock.elapsed(), 2800);
}

// A user without an add-in list: the shell writes the suite's, so the add-in
// connects, and the where-used browser is listed without being loaded.
TEST_F(FirstStart, TheFirstStartWritesTheAddInListAndConnectsTheAddIn) {
    QFile::remove(dir_.filePath("windows/vbaddin.ini"));
    Outcome o = runMain({"  Dim a As Object", "  For Each a In VBIDE.Addins", "    Debug.Print a.ProgId; \" \"; a.Connect",
                         "  Next"});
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
