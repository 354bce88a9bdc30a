/*
 * Starts a program through posix_spawnp from an argument vector and reports either its pid or the
 * spawn error. Handed-over descriptors are duplicated into the child, and every descriptor from
 * just above the highest target upward is closed there. A Detached child is reaped by a detached
 * thread that blocks in waitpid. A Waited child is reaped by its starter through waitFor, which
 * either polls with WNOHANG until a deadline or blocks when the timeout is negative.
 */
#include "vbprocess/launcher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace vbprocess {

Started start(const std::vector<vbfs::NativePath>& argv, Mode mode, const std::vector<HandOver>& handOvers) {
    // An empty vector or an empty program name gives ENOENT without spawning, so the result
    // converts to false.
    if (argv.empty() || argv[0].empty()) return {0, ENOENT};
    std::vector<char*> args;
    for (const vbfs::NativePath& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Example: with no hand-overs, closing starts at 3; handing a descriptor to 1 leaves it at 3;
    // handing one to 57 moves it to 58.
    int firstClosed = 3;
    for (const HandOver& h : handOvers) {
        posix_spawn_file_actions_adddup2(&actions, h.from, h.to);
        firstClosed = std::max(firstClosed, h.to + 1);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, firstClosed);
    pid_t pid = 0;
    // rc is the error number itself, not errno.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return {0, rc};
    if (mode == Mode::Detached) {
        // The thread takes pid by value and retries while waitpid is interrupted by a signal;
        // detaching lets start return at once.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    return {pid, 0};
}

bool waitFor(pid_t pid, int timeoutMs, int* status) {
    // A negative timeout counts as 0 for the deadline, but that deadline is then unused because
    // waitpid blocks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        int st = 0;
        const pid_t r = ::waitpid(pid, &st, timeoutMs < 0 ? 0 : WNOHANG);
        if (r == pid) {
            if (status) *status = st;
            return true;
        }
        // ECHILD means pid is no longer a child here, for example because an earlier call reaped
        // it; *status is left untouched.
        if (r < 0 && errno == ECHILD) return true;
        if (r == 0 && std::chrono::steady_clock::now() >= deadline) return false;
        // Polls every 5 ms; with timeoutMs 0 there is one check, and false if the child still
        // runs.
        if (r == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace vbprocess
