// One program per user: a later start hands over to the running one only
// while its main window bears the program's caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <thread>

#include "ToolSetManager/single_instance.h"
#include "ToolSetManager/tsm_program.h"
#include "ToolSetManager/tests/tsm_fixture.h"
#include "testsupport/other_user.h"

namespace {

// Fixture for the hand-over tests. Each asking helper runs the asking side on a worker thread with
// a 3000 ms limit. Meanwhile this thread pumps its own events every 5 ms, so a listener created
// here can answer. Without that pumping, the asker would wait out its limit. get() returns the
// result, or rethrows whatever the worker threw.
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
    // The process id keeps the channel name of one test run apart from that of any other run going
    // on at the same time.
    QString name_ = QString("tsm-test-%1").arg(QCoreApplication::applicationPid());
};

// One channel passes through three states. With no listener, NoneRunning. With a listener whose
// window bears tsm::kTitle, Done. Once the same window's caption has changed, Refused, even though
// the listener is still there.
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
    // Each display becomes part of the file name. Colons and slashes turn into underscores and
    // dots stay, so ":1.0" gives "_1.0" and "../../x" gives ".._.._x", which keeps the name inside
    // the runtime folder. An empty display gives "none".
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

    // The default name is checked only when the runtime folder variable is set; the case without
    // it has its own test further down.
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty()) {
        EXPECT_TRUE(SingleInstance::defaultServerName().startsWith(runtime + "/halvornex-tsm-"));
    }

    QWidget window;
    window.setWindowTitle(tsm::kTitle);
    // The test's own folder stands in for the runtime folder. A listener for display :7 is then
    // not found under :8's name, but is found under its own.
    const QString folder = QString::fromStdString(this->folder());
    SingleInstance first(SingleInstance::serverNameFor(folder, ":7"));
    ASSERT_TRUE(first.listen(&window));
    EXPECT_EQ(askFromElsewhere(SingleInstance::serverNameFor(folder, ":8")), SingleInstance::HandOver::NoneRunning);
    EXPECT_EQ(askFromElsewhere(SingleInstance::serverNameFor(folder, ":7")), SingleInstance::HandOver::Done);
}

// Starts the built program twice. The offscreen platform lets both run without a display.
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
    // Polls up to 100 times until the first program answers Done. Each try is a 200 ms hand-over
    // plus a 50 ms wait, so the first program gets about 25 s at most to come up.
    for (int i = 0; i < 100 && probe.handOver(200) != SingleInstance::HandOver::Done; ++i) QTest::qWait(50);
    QProcess second;
    second.setProcessEnvironment(env);
    // The second start passes a file and must end by itself within 5 s with code 0, while the
    // first one keeps running.
    second.start(program, QStringList{QString::fromStdString(path("ignored.kst"))});
    EXPECT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

// Variables of the environment set ("" unsets) for one test, then put back.
class ScopedEnvironment {
public:
    // For each name, the value held before is recorded, or nullopt if the variable was unset. An
    // empty value unsets the variable, so a test cannot set one to the empty string this way.
    explicit ScopedEnvironment(const std::map<const char*, QByteArray>& values) {
        for (const auto& [name, value] : values) {
            old_[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    // Puts back each recorded variable: the old value where one was set, otherwise unset.
    ~ScopedEnvironment() {
        for (const auto& [name, value] : old_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    // The map is keyed by the name pointers passed in, so restoring relies on those pointers still
    // being alive, as string literals are.
    std::map<const char*, std::optional<QByteArray>> old_;
};

// Without $XDG_RUNTIME_DIR the program's folder lies in the shared temporary
// folder, where another user may have made it first and listen there in the
// program's name (leaving the toolkit's own runtime folder unusable too).
// Such a folder is not used: a later start finds no program and runs on its
// own. The folder the program makes itself is the user's alone.
TEST_F(SingleInstanceTest, AFolderAnotherUserCouldEnterIsNotUsed) {
    // This folder serves as TMPDIR, the shared temporary folder the program falls back on.
    const QString temp = QString::fromStdString(path("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    const passwd* me = ::getpwuid(::getuid());
    // A plain file takes the place where the toolkit's per-user runtime folder would go under
    // TMPDIR, so the toolkit cannot make that folder either.
    QFile blocker(temp + "/runtime-" + (me ? QString::fromLocal8Bit(me->pw_name) : QString()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // With no runtime folder, TMPDIR pointing at the test folder and display :9, the program's
    // folder is expected at temp/halvornex-<uid>.
    const ScopedEnvironment environment({{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", temp.toLocal8Bit()}, {"DISPLAY", ":9"}});
    const QString folder = temp + QString("/halvornex-%1").arg(::getuid());
    const QString elsewhere = QString::fromStdString(path("private"));
    // Three ways the program's folder may already exist: open to everyone, a link to a folder of
    // the user's own, and owned by another user. Only the last one needs root.
    const struct {
        const char* name;
        bool asRootOnly;
        std::function<bool()> plant;
    } cases[] = {
        {"open to everyone", false,
         [&] { return QDir().mkdir(folder) && ::chmod(folder.toLocal8Bit().constData(), 0777) == 0; }},
        {"a link to a private folder", false,
         [&] {
             return QDir().mkdir(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
                    QFile::link(elsewhere, folder);
         }},
        {"another user's", true,
         [&] {
             return QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
                    ::chown(folder.toLocal8Bit().constData(), testsupport::kAna.uid, testsupport::kAna.gid) == 0;
         }},
    };
    QWidget window;
    window.setWindowTitle(tsm::kTitle);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The other-user case is skipped when the test cannot become another user.
        if (c.asRootOnly && !testsupport::canBecomeAnotherUser()) continue;
        // Clears the previous case's planting: remove() takes away a link or file,
        // removeRecursively() a real folder.
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        QDir(elsewhere).removeRecursively();
        ASSERT_TRUE(c.plant());
        // A listener planted in that folder under the program's name. The default name must then
        // come out empty, and asking under it must find nothing running.
        SingleInstance planted(SingleInstance::serverNameFor(folder, ":9"));
        ASSERT_TRUE(planted.listen(&window));
        EXPECT_TRUE(SingleInstance::defaultServerName().isEmpty()) << SingleInstance::defaultServerName().toStdString();
        EXPECT_EQ(askFromElsewhere(SingleInstance::defaultServerName()), SingleInstance::HandOver::NoneRunning);
    }

    // With the path free again, defaultServerName() makes the folder itself. lstat() is used so
    // that a link would not pass as a folder, and the mode must be exactly 0700.
    QFile::remove(folder);
    QDir(folder).removeRecursively();
    EXPECT_EQ(SingleInstance::defaultServerName().toStdString(),
              SingleInstance::serverNameFor(folder, ":9").toStdString());
    struct stat made {};
    ASSERT_EQ(::lstat(folder.toLocal8Bit().constData(), &made), 0);
    EXPECT_TRUE(S_ISDIR(made.st_mode));
    EXPECT_EQ(made.st_mode & 0777, 0700u);
    SingleInstance own(SingleInstance::defaultServerName());
    ASSERT_TRUE(own.listen(&window));
    EXPECT_EQ(askFromElsewhere(SingleInstance::defaultServerName()), SingleInstance::HandOver::Done);
}

// A program of another user that answers in the program's name is not
// believed: the later start runs on its own.
TEST_F(SingleInstanceTest, AnAnswerFromAnotherUserIsNotBelieved) {
    // Needs root: the listener below runs under testsupport::kAna's ids.
    if (!testsupport::canBecomeAnotherUser()) GTEST_SKIP() << "only root can run a listener as another user";
    const std::string shared = path("shared");
    // chmod follows mkdir because the umask can strip bits from mkdir's mode. The test folder is
    // opened to 0755 so the other user can reach "shared".
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);
    const std::string name = shared + "/halvornex-tsm-_9";
    // The child writes one byte on this pipe once it is listening.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t listener = ::fork();
    ASSERT_GE(listener, 0);
    // Groups are dropped and the gid is set before the uid, since after setuid the child could no
    // longer change its gid. Exit codes 1 to 4 tell the failing step apart.
    if (listener == 0) {
        // Another user's program, answering as the tool set manager would.
        const testsupport::UserId& ana = testsupport::kAna;
        if (::setgroups(0, nullptr) != 0 || ::setgid(ana.gid) != 0 || ::setuid(ana.uid) != 0) ::_exit(1);
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
        if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 4) != 0)
            ::_exit(2);
        ::chmod(name.c_str(), 0777);
        if (::write(ready[1], "r", 1) != 1) ::_exit(3);
        // For each connection, reads up to a newline and then answers "1", the reply given as "the
        // tool set manager would". MSG_NOSIGNAL keeps a peer that has already gone from killing
        // the child with SIGPIPE.
        for (;;) {
            const int peer = ::accept(server, nullptr, nullptr);
            if (peer < 0) ::_exit(4);
            char c;
            while (::read(peer, &c, 1) == 1 && c != '\n') {
            }
            ::send(peer, "1", 1, MSG_NOSIGNAL);
            ::close(peer);
        }
    }
    ::close(ready[1]);
    char c = 0;
    // The parent closed its write end first, so if the child dies before writing, this read
    // returns 0 instead of blocking for ever.
    const bool listening = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    // The child is killed and reaped before any assertion, so a failing check cannot leave it
    // running. Done is only a filler for when nothing listened; the assertion below fails in that
    // case.
    const SingleInstance::HandOver answer =
        listening ? SingleInstance(QString::fromStdString(name)).handOver(3000) : SingleInstance::HandOver::Done;
    ::kill(listener, SIGKILL);
    ::waitpid(listener, nullptr, 0);
    ASSERT_TRUE(listening) << "the other user's program did not start";
    // The listener answered, yet it belongs to another user, so the hand-over must be Refused.
    EXPECT_EQ(answer, SingleInstance::HandOver::Refused);
}

}  // namespace
