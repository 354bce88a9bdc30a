// The macro engine against CPython on the same programs: each bench/basic
// program NAME.ksm runs in halvornex-macro and NAME.py in python3, best of
// three runs each, in a private temporary folder (the file benchmark writes
// there). What is compared is the CPU time of the program's own work: for
// the engine the process's CPU time less that of an empty macro (its start
// is a few hundredths and steady), for Python the CPU time that the program
// itself takes, measured inside the interpreter around it, since starting
// python3 costs far more than the work on a busy machine and varies widely.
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

// Runs a Python file and reports, on standard error, the CPU seconds its
// code took.
const char* kPythonTimer =
    "import sys, time\n"
    "path = sys.argv[1]\n"
    "code = compile(open(path).read(), path, 'exec')\n"
    "start = time.process_time()\n"
    "exec(code, {'__name__': '__main__'})\n"
    "sys.stderr.write('%.6f' % (time.process_time() - start))\n";

Timing runOnce(const std::vector<std::string>& argv, const std::string& dir, const std::string& errFile = "") {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!errFile.empty()) posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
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
    if (!errFile.empty()) {
        // The program's own CPU time replaces the process's.
        if (FILE* f = std::fopen(errFile.c_str(), "r")) {
            if (std::fscanf(f, "%lf", &t.cpu) != 1) t.ok = false;
            std::fclose(f);
        }
    }
    return t;
}

Timing best(const std::vector<std::string>& argv, const std::string& dir, const std::string& errFile = "") {
    Timing b;
    for (int i = 0; i < 3; ++i) {
        Timing t = runOnce(argv, dir, errFile);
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
        return best({"python3", "-c", kPythonTimer, std::string(KS_BENCH_DIR) + "/" + name + ".py"}, dir,
                    dir + "/python-time");
    };
    Timing basicStart = basicRun("empty");
    std::printf("an empty macro takes %.3fs cpu\n", basicStart.cpu);
    std::printf("%-12s %10s %10s %10s %8s\n", "program", "basic cpu", "net", "python", "ratio");
    bool allFaster = true;
    for (const std::string& name : names) {
        Timing b = basicRun(name), p = pythonRun(name);
        double bn = std::max(0.001, b.cpu - basicStart.cpu), pn = p.cpu;
        std::printf("%-12s %9.3fs %9.3fs %9.3fs %7.2fx%s\n", name.c_str(), b.cpu, bn, pn, pn / bn,
                    b.ok && p.ok ? "" : "  (a run failed)");
        allFaster = allFaster && b.ok && p.ok && bn <= pn;
    }
    std::remove((dir + "/python-time").c_str());
    rmdir(tmpl);
    return allFaster ? 0 : 1;
}
