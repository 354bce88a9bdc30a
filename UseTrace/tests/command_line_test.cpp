// The browser in "halvornex-ide --macro" as a user runs it: the built shell
// with both add-ins in the add-in list, a private settings folder and the
// browser's project; its messages come out on standard error.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include "UseTrace/tests/usetrace_fixture.h"
#include "testsupport/temp_dir_qt.h"

namespace {

TEST(CommandLine, TheBrowsersMessagesGoThroughTheShellsPrompter) {
    testsupport::TempDir dir;
    const std::string root = dir.path();
    usetrace_test::writeProject(root + "/project");
    for (const char* sub : {"config/halvornex", "windows", "macros", "toolsets"})
        QDir().mkpath(testsupport::qtPath(dir, sub));
    usetrace_test::writeFile(root + "/config/halvornex/Halvornex IDE.ini", "[Add-Ins]\nSplash Milliseconds=0\n");
    usetrace_test::writeFile(root + "/config/halvornex/VB Halvornex For VB5.ini",
                             "[Settings]\nMacro Path=" + root + "/macros\nToolset Path=" + root + "/toolsets\n");
    usetrace_test::writeFile(root + "/windows/vbaddin.ini",
                             "[Add-Ins32]\r\nVBHalvornex5.Connect=1\r\nUseTrace.Connect=0\r\n");

    QProcess p;
    p.setWorkingDirectory(testsupport::qtPath(dir));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", testsupport::qtPath(dir, "config"));
    env.insert("HALVORNEX_WINDOWS_DIR", testsupport::qtPath(dir, "windows"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("DISPLAY");
    p.setProcessEnvironment(env);
    p.start(HALVORNEX_IDE,
            {"--macro", KS_TESTDATA_DIR "/where_used.ksm", testsupport::qtPath(dir, "project/Browse.vbp")});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(p.waitForFinished(60000));
    const std::string out = p.readAllStandardOutput().toStdString();
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << err;
    EXPECT_EQ(out, "connected: True\nshown again\ndone\n");
    EXPECT_EQ(err,
              "Where Used Browser: The selected data element X could not be found.\n"
              "Where Used Browser: No control has been selected.  Select a control or a variable to browse.\n");
}

}  // namespace
