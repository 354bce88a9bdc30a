// One program per user: a later start hands over to the running one only
// while its main window bears the program's caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <future>
#include <thread>

#include "ToolSetManager/SingleInstance.h"
#include "ToolSetManager/TsmProgram.h"
#include "ToolSetManager/tests/tsm_fixture.h"

namespace {

class SingleInstanceTest : public TsmTest {
protected:
    // Asks from another thread, as a second process would, while this one
    // answers.
    SingleInstance::HandOver askFromElsewhere(const QString& name) {
        auto answer = std::async(std::launch::async, [name] { return SingleInstance(name).handOver(3000); });
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QApplication::processEvents();
        return answer.get();
    }
    QString name_ = QString("tsm-test-%1").arg(QCoreApplication::applicationPid());
};

TEST_F(SingleInstanceTest, ALaterStartHandsOverOnlyToTheProgramsCaption) {
    EXPECT_EQ(askFromElsewhere(name_), SingleInstance::HandOver::NoneRunning);
    QWidget window;
    window.setWindowTitle(tsm::kTitle);
    window.show();
    SingleInstance running(name_);
    ASSERT_TRUE(running.listen(&window));
    EXPECT_EQ(askFromElsewhere(name_), SingleInstance::HandOver::Done);
    window.setWindowTitle("VB Halvornex Tool Set Manager - busy");
    EXPECT_EQ(askFromElsewhere(name_), SingleInstance::HandOver::Refused);
}

// The channel is the user's own (in the runtime folder) and the display's:
// a program on one display is not found from another.
TEST_F(SingleInstanceTest, TheChannelIsPerUserAndPerDisplay) {
    const struct {
        const char* display;
        const char* name;
    } cases[] = {
        {":0", "/run/user/1000/halvornex-tsm-_0"},
        {":1.0", "/run/user/1000/halvornex-tsm-_1.0"},
        {"localhost:10.0", "/run/user/1000/halvornex-tsm-localhost_10.0"},
        {"wayland-0", "/run/user/1000/halvornex-tsm-wayland-0"},
        {"../../x", "/run/user/1000/halvornex-tsm-.._.._x"},
        {"", "/run/user/1000/halvornex-tsm-none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingleInstance::serverNameFor("/run/user/1000", c.display), c.name) << c.display;

    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty()) {
        EXPECT_TRUE(SingleInstance::defaultServerName().startsWith(runtime + "/halvornex-tsm-"));
    }

    QWidget window;
    window.setWindowTitle(tsm::kTitle);
    const QString folder = QString::fromStdString(this->folder());
    SingleInstance first(SingleInstance::serverNameFor(folder, ":7"));
    ASSERT_TRUE(first.listen(&window));
    EXPECT_EQ(askFromElsewhere(SingleInstance::serverNameFor(folder, ":8")), SingleInstance::HandOver::NoneRunning);
    EXPECT_EQ(askFromElsewhere(SingleInstance::serverNameFor(folder, ":7")), SingleInstance::HandOver::Done);
}

TEST_F(SingleInstanceTest, TheSecondProgramEndsAtOnce) {
    const QString program = QString(KS_BIN_DIR) + "/VBHLVTSM";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, QStringList());
    ASSERT_TRUE(first.waitForStarted());
    // Wait until the first one answers.
    SingleInstance probe(SingleInstance::defaultServerName());
    for (int i = 0; i < 100 && probe.handOver(200) != SingleInstance::HandOver::Done; ++i) QTest::qWait(50);
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, QStringList{QString::fromStdString(path("ignored.kst"))});
    EXPECT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

}  // namespace
