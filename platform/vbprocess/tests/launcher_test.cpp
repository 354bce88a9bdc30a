/*
 * Tests start and waitFor against real programs. Reaping is checked by counting this process's
 * children through /proc. Output is captured from a child whose standard output is handed a pipe,
 * which shows that arguments bypass any shell and that descriptors beyond those handed over do not
 * reach the child.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include "vbprocess/launcher.h"

namespace {

using vbprocess::Mode;

// Builds start's argument vector from plain strings, one NativePath per word.
std::vector<vbfs::NativePath> native(const std::vector<std::string>& words) {
    std::vector<vbfs::NativePath> out;
    for (const std::string& w : words) out.push_back(vbfs::NativePath::fromNative(w));
    return out;
}

// This process's children: those that have ended and wait to be reaped
// (zombiesOnly), or all of them.
int children(bool zombiesOnly) {
    int count = 0;
    DIR* proc = ::opendir("/proc");
    while (dirent* entry = ::readdir(proc)) {
        // Entries with no stat file, such as non-process names, fail getline and are skipped;
        // /proc/self is this process, not one of its children.
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid ...
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        // Counts an entry when its parent is this process and, for zombiesOnly, when its state is
        // 'Z'.
        if (parent == ::getpid() && (state == 'Z' || !zombiesOnly)) ++count;
    }
    ::closedir(proc);
    return count;
}

int zombieChildren() { return children(true); }

bool eventually(const std::function<bool()>& condition) {
    // Up to 400 checks 10 ms apart, about four seconds, then one last check.
    for (int i = 0; i < 400; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Runs the program, waited, with its standard output into a pipe.
std::string outputOf(const std::vector<std::string>& argv) {
    int pipe[2];
    // Both ends are close-on-exec, so the child gets the write end only as descriptor 1 through
    // the hand-over.
    EXPECT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    vbprocess::Started s = vbprocess::start(native(argv), Mode::Waited, {{pipe[1], 1}});
    ::close(pipe[1]);
    EXPECT_TRUE(s) << argv[0] << ": " << s.error;
    std::string out;
    char buffer[256];
    // Reads to end of file before waiting, so a child filling the pipe is never stuck while this
    // side waits; end of file needs the parent's copy of the write end closed above.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = -1;
    EXPECT_TRUE(vbprocess::waitFor(s.pid, -1, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return out;
}

TEST(Launcher, DetachedChildrenAreReapedWhenTheyEnd) {
    // Stray zombies from earlier would spoil the count below.
    ASSERT_EQ(zombieChildren(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(vbprocess::start(native({"/bin/true"}), Mode::Detached));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(vbprocess::start(native({"true"}), Mode::Detached));  // on PATH
    // On a loaded machine a child may still be running at first; each is
    // reaped once it ends.
    EXPECT_TRUE(eventually([] { return children(false) == 0; })) << zombieChildren() << " zombies";
    // Gone for good: nothing is left to reap.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST(Launcher, WaitedChildrenGiveTheirStatus) {
    const struct {
        std::vector<std::string> argv;
        int exitCode;
    } cases[] = {
        {{"true"}, 0},
        {{"false"}, 1},
        {{"/bin/sh", "-c", "exit 7"}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv[0]);
        // Waited, so nothing else reaps the child and its exit status remains for waitFor.
        vbprocess::Started s = vbprocess::start(native(c.argv), Mode::Waited);
        ASSERT_TRUE(s);
        int status = -1;
        ASSERT_TRUE(vbprocess::waitFor(s.pid, -1, &status));
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        // Asked again: already gone.
        EXPECT_TRUE(vbprocess::waitFor(s.pid, 0));
    }
}

TEST(Launcher, AWaitThatTimesOutLeavesTheChildRunning) {
    // The sleep outlives the 50 ms wait, so the first waitFor must return false.
    vbprocess::Started s = vbprocess::start(native({"sleep", "30"}), Mode::Waited);
    ASSERT_TRUE(s);
    EXPECT_FALSE(vbprocess::waitFor(s.pid, 50));
    ::kill(s.pid, SIGKILL);
    int status = 0;
    // After SIGKILL the wait ends well inside 5 s, and the status shows the signal rather than an
    // exit.
    EXPECT_TRUE(vbprocess::waitFor(s.pid, 5000, &status));
    EXPECT_TRUE(WIFSIGNALED(status));
}

// Every argument reaches the program as it was given: no shell reads it.
TEST(Launcher, ArgumentsArriveAsGiven) {
    // The second case holds shell syntax; were a shell to read it, the touch would create the file
    // checked at the end.
    const std::vector<std::string> cases[] = {
        {"a b", "c"},
        {"$(touch /tmp/launcher-injected)", "`id`", ";", "|", "&&", "*", "~", ">x"},
        {"", "\"q\"", "'s'", "\\", "Caf\xE9",
         "Caf\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82 \xE5\xB0\x88\xE6\xA1\x88"},
    };
    for (const auto& args : cases) {
        // The C++ literal gives printf a backslash-n, which printf turns into a line break, so
        // each argument comes back as "[arg]" on its own line; an empty argument gives "[]".
        std::vector<std::string> argv{"printf", "[%s]\\n"};
        std::string expected;
        for (const std::string& a : args) {
            argv.push_back(a);
            expected += "[" + a + "]\n";
        }
        EXPECT_EQ(outputOf(argv), expected);
    }
    EXPECT_NE(::access("/tmp/launcher-injected", F_OK), 0);
}

TEST(Launcher, TheChildHoldsOnlyWhatItIsHanded) {
    // Opened without O_CLOEXEC, so only the launcher's closing keeps it out of the child.
    int inherited = ::open("/dev/null", O_RDONLY);  // not close-on-exec
    ASSERT_GE(inherited, 0);
    // Descriptor 57 lies above 3, the first descriptor the launcher closes when only 1 is handed
    // over.
    ASSERT_EQ(::dup2(inherited, 57), 57);
    // ls lists the descriptors it holds itself; 1 is the pipe.
    const std::string listing = outputOf({"ls", "/proc/self/fd"});
    std::istringstream words(listing);
    std::vector<std::string> fds;
    for (std::string w; words >> w;) fds.push_back(w);
    EXPECT_EQ(std::count(fds.begin(), fds.end(), "57"), 0) << listing;
    EXPECT_EQ(std::count(fds.begin(), fds.end(), "1"), 1) << listing;
    ::close(57);
    ::close(inherited);
}

TEST(Launcher, AProgramThatIsNotThereIsNotStarted) {
    // The last two cases are refused before any spawn; the first two fail on lookup.
    const std::vector<std::string> cases[] = {{"no-such-program-here"}, {"/no/such/program"}, {""}, {}};
    for (const auto& argv : cases) {
        vbprocess::Started s = vbprocess::start(native(argv), Mode::Detached);
        EXPECT_FALSE(s);
        EXPECT_EQ(s.pid, 0);
        EXPECT_NE(s.error, 0);
    }
    // A failed start leaves no child behind to become a zombie.
    EXPECT_EQ(zombieChildren(), 0);
}

}  // namespace
