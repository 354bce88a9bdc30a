// The macro engine against CPython on the same programs: each bench/basic
// program NAME.ksm runs in halvornex-macro and NAME.py in python3, best of
// three runs each, in a private temporary folder (the file benchmark writes
// there). Prints CPU seconds of both, and the same less the CPU time of an
// empty program of each ("empty"), so that the start of an interpreter does
// not count as work; the ratio compares the work.
//
//   build/bin/basic_bench [NAME...]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Timing {
    double wall = 1e9, cpu = 1e9;
    bool ok = true;
};

Timing runOnce(const std::vector<std::string>& argv, const std::string& dir) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    Timing t;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        t.ok = false;
        return t;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    t.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return t;
}

Timing best(const std::vector<std::string>& argv, const std::string& dir) {
    Timing b;
    for (int i = 0; i < 3; ++i) {
        Timing t = runOnce(argv, dir);
        b.ok = b.ok && t.ok;
        b.wall = std::min(b.wall, t.wall);
        b.cpu = std::min(b.cpu, t.cpu);
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> names = {"calls", "strings", "arithmetic", "collections", "fileout"};
    if (argc > 1) names.assign(argv + 1, argv + argc);
    char tmpl[] = "/tmp/basic-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    std::string dir = tmpl;
    auto basicRun = [&](const std::string& name) {
        return best({std::string(KS_BIN_DIR) + "/halvornex-macro", std::string(KS_BENCH_DIR) + "/" + name + ".ksm"}, dir);
    };
    auto pythonRun = [&](const std::string& name) {
        return best({"python3", std::string(KS_BENCH_DIR) + "/" + name + ".py"}, dir);
    };
    Timing basicStart = basicRun("empty"), pythonStart = pythonRun("empty");
    std::printf("start of an empty program: basic %.3fs cpu, python %.3fs cpu\n", basicStart.cpu, pythonStart.cpu);
    std::printf("%-12s %10s %10s %10s %10s %8s\n", "program", "basic cpu", "net", "python cpu", "net", "ratio");
    bool allFaster = true;
    for (const std::string& name : names) {
        Timing b = basicRun(name), p = pythonRun(name);
        double bn = std::max(0.001, b.cpu - basicStart.cpu), pn = std::max(0.001, p.cpu - pythonStart.cpu);
        std::printf("%-12s %9.3fs %9.3fs %9.3fs %9.3fs %7.2fx%s\n", name.c_str(), b.cpu, bn, p.cpu, pn, pn / bn,
                    b.ok && p.ok ? "" : "  (a run failed)");
        allFaster = allFaster && b.ok && p.ok && bn <= pn;
    }
    rmdir(tmpl);
    return allFaster ? 0 : 1;
}
