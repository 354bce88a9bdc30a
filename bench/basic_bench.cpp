// The macro engine against Gambas 3 and CPython on the same programs: each
// bench/basic program NAME.ksm runs in halvornex-macro, NAME.gbs in Gambas's
// script runner gbs3 and NAME.py in python3, best of five runs each, taken
// in turns (engine, Python, Gambas, five times over), in a private
// temporary folder (the file benchmark writes there).
//
// Against Gambas the whole process is compared, start included (the first
// line says what an empty program costs each); its script is compiled on
// the first run and cached, which the best of five leaves out. Against Python
// what is compared is the CPU time of the program's own work: for the
// engine the process's CPU time less that of an empty macro, for Python the
// CPU time measured inside the interpreter around the program, since
// starting python3 costs far more than the work on a busy machine.
//
// Gambas is not needed by the build or the tests, only here:
//   apt-get install gambas3-scripter
// Without gbs3 its column says so and the rest runs as before.
//
//   build/bin/basic_bench [NAME...]
#include <algorithm>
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
    if (!errFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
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

struct Run {
    std::vector<std::string> argv;
    std::string errFile;
};

// The best of five of each run, taken in turns (one of each, five times
// over), so that a burst of load on a shared machine falls on all of them
// alike rather than on whichever was running at the time.
std::vector<Timing> bestInTurns(const std::vector<Run>& runs, const std::string& dir) {
    std::vector<Timing> best(runs.size());
    for (int round = 0; round < 5; ++round) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            Timing t = runOnce(runs[i].argv, dir, runs[i].errFile);
            best[i].ok = best[i].ok && t.ok;
            best[i].wall = std::min(best[i].wall, t.wall);
            best[i].cpu = std::min(best[i].cpu, t.cpu);
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> all = {"calls", "strings", "arithmetic", "collections", "fileout", "scan"};
    std::vector<std::string> names = all;
    if (argc > 1) names.assign(argv + 1, argv + argc);
    for (const std::string& name : names) {
        if (std::find(all.begin(), all.end(), name) != all.end()) continue;
        std::fprintf(stderr, "usage: basic_bench [PROGRAM...]\nPROGRAM is one of:");
        for (const std::string& known : all) std::fprintf(stderr, " %s", known.c_str());
        std::fprintf(stderr, " (all by default); \"%s\" is not one of them\n", name.c_str());
        return 2;
    }
    char tmpl[] = "/tmp/basic-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    std::string dir = tmpl;
    auto basicRun = [&](const std::string& name) {
        return Run{{std::string(KS_BIN_DIR) + "/halvornex-macro", std::string(KS_BENCH_DIR) + "/" + name + ".ksm"}, ""};
    };
    auto pythonRun = [&](const std::string& name) {
        return Run{{"python3", "-c", kPythonTimer, std::string(KS_BENCH_DIR) + "/" + name + ".py"},
                   dir + "/python-time"};
    };
    auto gambasRun = [&](const std::string& name) {
        return Run{{"gbs3", std::string(KS_BENCH_DIR) + "/" + name + ".gbs"}, ""};
    };
    const std::vector<Timing> starts = bestInTurns({basicRun("empty"), gambasRun("empty")}, dir);
    const Timing basicStart = starts[0], gambasStart = starts[1];
    const bool haveGambas = gambasStart.ok;
    std::printf("an empty macro takes %.3fs cpu", basicStart.cpu);
    if (haveGambas)
        std::printf(", an empty Gambas script %.3fs", gambasStart.cpu);
    else
        std::printf(" (gbs3 not found: apt-get install gambas3-scripter for the Gambas column)");
    // Ratios above 1 are the engine ahead: the other's time over the engine's.
    std::printf("\n%-12s %10s %10s %8s %10s %10s %8s\n", "program", "basic cpu", "gambas", "g/b", "basic net", "python",
                "p/b");
    bool allFaster = true;
    for (const std::string& name : names) {
        std::vector<Run> runs = {basicRun(name), pythonRun(name)};
        if (haveGambas) runs.push_back(gambasRun(name));
        const std::vector<Timing> t = bestInTurns(runs, dir);
        const Timing b = t[0], p = t[1], g = haveGambas ? t[2] : Timing{};
        double bn = std::max(0.001, b.cpu - basicStart.cpu), pn = p.cpu;
        if (haveGambas)
            std::printf("%-12s %9.3fs %9.3fs %7.2fx", name.c_str(), b.cpu, g.cpu, g.cpu / std::max(0.001, b.cpu));
        else
            std::printf("%-12s %9.3fs %10s %8s", name.c_str(), b.cpu, "-", "-");
        std::printf(" %9.3fs %9.3fs %7.2fx%s\n", bn, pn, pn / bn,
                    b.ok && p.ok && (!haveGambas || g.ok) ? "" : "  (a run failed)");
        allFaster = allFaster && b.ok && p.ok && bn <= pn && (!haveGambas || (g.ok && b.cpu <= g.cpu));
    }
    std::remove((dir + "/python-time").c_str());
    rmdir(tmpl);
    return allFaster ? 0 : 1;
}
