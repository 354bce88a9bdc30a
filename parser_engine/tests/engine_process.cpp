/*
 * Runs one program many times as child processes, up to a given number at once, and gathers each
 * job's exit state, wall time, CPU time and peak memory. RunEngineProcesses builds a single
 * environment with headlessEnvironment and hands it to every start call. It launches jobs as slots
 * free up, then blocks in wait4 for any child and fills that job's result. The environment strings
 * must outlive every spawn, since start passes pointers into them.
 */
#include "parser_engine/tests/engine_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <map>

extern char** environ;

namespace ksvb5p::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Copies the caller's environment without its display settings, then forces the offscreen Qt
// platform; each prefix includes '=', so only those exact variable names are dropped.
std::vector<std::string> headlessEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0 &&
            std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
            env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    return env;
}

// Spawns program with the job's command line as its single argument, standard output discarded and
// standard error truncated into stderrPath; returns -1 when posix_spawn fails.
pid_t start(const std::string& program, const EngineJob& job, const std::vector<std::string>& env) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, job.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(job.commandLine.c_str()), nullptr};
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

std::vector<EngineRunResult> RunEngineProcesses(const std::string& program, const std::vector<EngineJob>& jobs,
                                                int parallel) {
    std::vector<EngineRunResult> results(jobs.size());
    std::vector<std::string> env = headlessEnvironment();
    // Maps each live child's pid to its job index and start time.
    std::map<pid_t, std::pair<std::size_t, Clock::time_point>> running;
    std::size_t next = 0;
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < parallel) {
            Clock::time_point began = Clock::now();
            pid_t pid = start(program, jobs[next], env);
            if (pid > 0) running[pid] = {next, began};
            // Advances even when the spawn failed, so that job keeps its default result of
            // exitedNormally false and exitCode -1.
            ++next;
        }
        if (running.empty()) continue;
        int status = 0;
        rusage usage{};
        // Waits for any child; a pid not in running is skipped, and a failed wait ends the loop,
        // leaving unfinished jobs at their defaults.
        pid_t done = wait4(-1, &status, 0, &usage);
        if (done <= 0) break;
        auto it = running.find(done);
        if (it == running.end()) continue;
        EngineRunResult& r = results[it->second.first];
        r.seconds = std::chrono::duration<double>(Clock::now() - it->second.second).count();
        r.exitedNormally = WIFEXITED(status);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.peakMemoryKb = usage.ru_maxrss;
        // Sums user and system time, e.g. 1 s 600000 µs user and 0 s 500000 µs system give 1 +
        // 1100000 / 1e6 = 2.1.
        r.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        running.erase(it);
    }
    return results;
}

}  // namespace ksvb5p::testing
