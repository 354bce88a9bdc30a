// Benchmark of the parser engine: the ksvb5p program run over every project
// of the corpus, once for ".opd" and once for ".xpd", each run a whole
// process on one core. Prints source throughput, lines per second, files
// with syntax errors and peak memory, and checks the five largest projects
// against the engine's floors.
//
//   engine_bench [ksvb5p program] [corpus folder]
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_corpus.h"
#include "parser_engine/tests/corpus_mirror.h"
#include "parser_engine/tests/engine_process.h"
#include "vbfs/winpath.h"
#include "parser_engine/startup.h"
#include "parser_engine/tests/test_support.h"
#include "vbrt/text.h"

using namespace ksvb5p;
using namespace ksvb5p::testing;

namespace {

struct Project {
    std::string vbp;
    std::size_t bytes = 0;
    std::size_t lines = 0;
    bool complete = true;
    double opdSeconds = 0, xpdSeconds = 0;
    double opdCpu = 0, xpdCpu = 0;
    long opdPeakKb = 0, xpdPeakKb = 0;
};

void measureSources(Project& p) {
    udtProject model;
    ConstantsTable constants;
    std::string folder = vbfs::directoryOf(p.vbp);
    ReadProjectFile(readAll(p.vbp), folder, model, constants);
    for (const std::string& entry : model.FileNames) {
        std::string path = vbfs::resolveOrJoin(entry, folder);
        std::optional<std::string> text = vbfs::fileExists(path) ? vbfs::readFile(path) : std::nullopt;
        if (!text) {
            p.complete = false;
            continue;
        }
        p.bytes += text->size();
        p.lines += static_cast<std::size_t>(std::count(text->begin(), text->end(), '\n'));
    }
}

void pinToOneCore() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
        return;
    }
}

// Runs each input once per constants file; returns the results and adds the
// files that reported syntax errors.
std::vector<EngineRunResult> runAll(const std::string& program, const std::vector<Project>& projects,
                                    const std::string& constants, const TempDir& dir, std::set<std::string>& errors) {
    std::vector<EngineJob> jobs;
    for (std::size_t i = 0; i < projects.size(); ++i)
        jobs.push_back({projects[i].vbp + "|" + constants, dir.file("stderr-" + std::to_string(i) + ".txt")});
    std::vector<EngineRunResult> results = RunEngineProcesses(program, jobs, 1);
    for (const EngineJob& job : jobs)
        for (std::string_view line : vbrt::splitLines(readAll(job.stderrPath))) {
            std::size_t at = line.rfind(": syntax error");
            if (at == std::string_view::npos) continue;
            std::string_view head = line.substr(0, at);
            errors.insert(std::string(head.substr(0, head.rfind(':'))));
        }
    return results;
}

double mb(std::size_t bytes) { return static_cast<double>(bytes) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    std::string program = argc > 1 ? argv[1] : std::string(KS_BIN_DIR) + "/ksvb5p";
    std::string corpus = benchCorpus(argc, argv, 2);
    pinToOneCore();

    TempDir dir;
    std::string mirror = dir.file("projects");
    if (!MirrorTree(corpus + "/projects", mirror)) {
        std::fprintf(stderr, "cannot mirror %s\n", corpus.c_str());
        return 1;
    }
    std::vector<Project> projects;
    for (const std::string& vbp : FindFiles(mirror, ".vbp")) {
        Project p;
        p.vbp = vbp;
        measureSources(p);
        projects.push_back(p);
    }
    std::string opdConstants = dir.write("opd/ppcond.dat", "Win32 = 1 \r\nWin16 = 0 \r\n");
    std::string xpdConstants = dir.write("xpd/ppcond.dat", "Win32 = 1 \r\nWin16 = 0 \r\nItem\r\n");

    std::set<std::string> errorFiles;
    std::vector<EngineRunResult> opd = runAll(program, projects, opdConstants, dir, errorFiles);
    std::vector<EngineRunResult> xpd = runAll(program, projects, xpdConstants, dir, errorFiles);

    std::size_t bytes = 0, lines = 0;
    double opdTime = 0, xpdTime = 0;
    long peakKb = 0;
    int crashed = 0;
    for (std::size_t i = 0; i < projects.size(); ++i) {
        Project& p = projects[i];
        p.opdSeconds = opd[i].seconds;
        p.xpdSeconds = xpd[i].seconds;
        p.opdCpu = opd[i].cpuSeconds;
        p.xpdCpu = xpd[i].cpuSeconds;
        p.opdPeakKb = opd[i].peakMemoryKb;
        p.xpdPeakKb = xpd[i].peakMemoryKb;
        crashed += !opd[i].exitedNormally + !xpd[i].exitedNormally;
        if (!p.complete) continue;
        bytes += p.bytes;
        lines += p.lines;
        opdTime += p.opdSeconds;
        xpdTime += p.xpdSeconds;
        peakKb = std::max({peakKb, p.opdPeakKb, p.xpdPeakKb});
    }
    std::printf("%zu projects (%zu with every file present): %.1f MB, %zu lines of source\n", projects.size(),
                static_cast<std::size_t>(
                    std::count_if(projects.begin(), projects.end(), [](const Project& p) { return p.complete; })),
                mb(bytes), lines);
    std::printf(".opd: %.1f MB/s, %.0f lines/s    .xpd: %.1f MB/s, %.0f lines/s\n", mb(bytes) / opdTime,
                lines / opdTime, mb(bytes) / xpdTime, lines / xpdTime);
    std::printf("files with syntax errors: %zu; abnormal ends: %d; peak memory of any run: %.1f MB\n",
                errorFiles.size(), crashed, peakKb / 1024.0);

    std::vector<Project*> largest;
    for (Project& p : projects)
        if (p.complete) largest.push_back(&p);
    std::sort(largest.begin(), largest.end(), [](const Project* a, const Project* b) { return a->bytes > b->bytes; });
    largest.resize(std::min<std::size_t>(5, largest.size()));

    // The five largest are run four times more and each keeps its best time,
    // so that a passing disturbance of the machine does not decide the result.
    for (int round = 0; round < 4; ++round) {
        std::vector<Project> again;
        for (Project* p : largest) again.push_back(*p);
        std::set<std::string> ignored;
        std::vector<EngineRunResult> o = runAll(program, again, opdConstants, dir, ignored);
        std::vector<EngineRunResult> x = runAll(program, again, xpdConstants, dir, ignored);
        for (std::size_t i = 0; i < largest.size(); ++i) {
            largest[i]->opdSeconds = std::min(largest[i]->opdSeconds, o[i].seconds);
            largest[i]->xpdSeconds = std::min(largest[i]->xpdSeconds, x[i].seconds);
            largest[i]->opdCpu = std::min(largest[i]->opdCpu, o[i].cpuSeconds);
            largest[i]->xpdCpu = std::min(largest[i]->xpdCpu, x[i].cpuSeconds);
        }
    }

    bool ok = crashed == 0;
    // Rates are from the best wall time of five runs; the CPU columns give
    // the same from the process's own user and system time, which a busy
    // machine disturbs less.
    std::printf("\n%-44s %8s %9s %9s %6s %8s %9s %9s\n", "five largest projects", "MB", ".opd MB/s", ".xpd MB/s",
                "ratio", "mem/src", "opd(cpu)", "xpd(cpu)");
    for (const Project* p : largest) {
        double opdRate = mb(p->bytes) / p->opdSeconds;
        double xpdRate = mb(p->bytes) / p->xpdSeconds;
        double ratio = p->xpdSeconds / p->opdSeconds;
        double memory = std::max(p->opdPeakKb, p->xpdPeakKb) * 1024.0 / static_cast<double>(p->bytes);
        bool pass = opdRate >= 50 && xpdRate >= 25 && ratio <= 3 && memory < 20;
        ok = ok && pass;
        std::string name = std::filesystem::relative(p->vbp, mirror).string();
        if (name.size() > 44) name = "..." + name.substr(name.size() - 41);
        std::printf("%-44s %8.2f %9.1f %9.1f %6.2f %8.1f %9.1f %9.1f %s\n", name.c_str(), mb(p->bytes), opdRate,
                    xpdRate, ratio, memory, mb(p->bytes) / p->opdCpu, mb(p->bytes) / p->xpdCpu,
                    pass ? "" : "BELOW FLOOR");
    }
    std::printf("\nfloors: .opd >= 50 MB/s, .xpd >= 25 MB/s, .xpd <= 3x .opd, peak memory < 20x source: %s\n",
                ok ? "met" : "NOT MET");
    return ok ? 0 : 2;
}
