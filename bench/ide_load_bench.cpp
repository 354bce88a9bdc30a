// Benchmark of the IDE model: every corpus project is loaded once to find
// the largest (by the bytes of its files) and to time the whole corpus; the
// largest is then loaded repeatedly into a fresh root, and each run also
// walks what a macro or the shell asks for first: every module's procedures
// and members and every form's controls. Prints the best and median times
// and the heap one loaded project holds.
//
//   ide_load_bench [corpus folder] [repetitions]
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_corpus.h"
#include "ide/model.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Bytes of the heap in use.
std::size_t heapInUse() { return mallinfo2().uordblks; }

struct Walk {
    std::size_t bytes = 0, components = 0, lines = 0, members = 0, controls = 0;
};

Walk walk(const std::shared_ptr<ide::VBProject>& p) {
    Walk w;
    w.bytes = p->fileBytes().size();
    for (const auto& c : p->VBComponents()->items()) {
        if (!c->missingFile().empty()) continue;
        ++w.components;
        w.bytes += c->fileBytes().size() + c->binaryBytes().size();
        if (c->Type() == ide::vbext_ct_ResFile || c->Type() == ide::vbext_ct_RelatedDocument) continue;
        auto m = c->CodeModule();
        w.lines += static_cast<std::size_t>(m->CountOfLines());
        w.members += static_cast<std::size_t>(m->Members()->Count());
        if (auto d = c->Designer()) w.controls += d->controls().size();
    }
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    std::string corpus = benchCorpus(argc, argv, 1);
    int reps = argc > 2 ? std::atoi(argv[2]) : 20;
    std::vector<std::string> projects;
    for (const auto& e : std::filesystem::recursive_directory_iterator(corpus + "/projects")) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (e.is_regular_file() && ext == ".vbp") projects.push_back(e.path().string());
    }
    if (projects.empty()) {
        std::fprintf(stderr, "no projects under %s\n", corpus.c_str());
        return 1;
    }
    std::sort(projects.begin(), projects.end());
    std::string largest;
    std::size_t largestBytes = 0, totalBytes = 0;
    auto t0 = Clock::now();
    for (const auto& path : projects) {
        auto vbe = ide::VBE::create();
        Walk w = walk(vbe->VBProjects()->AddFromFile(path));
        totalBytes += w.bytes;
        if (w.bytes > largestBytes) {
            largestBytes = w.bytes;
            largest = path;
        }
    }
    double corpusMs = ms(Clock::now() - t0);
    std::printf("corpus: %zu projects, %.1f MB, loaded and walked in %.0f ms (%.1f MB/s)\n", projects.size(),
                totalBytes / 1e6, corpusMs, totalBytes / 1e6 / (corpusMs / 1000));

    std::vector<double> loadTimes, walkTimes;
    Walk w;
    std::size_t before = 0, after = 0;
    for (int i = 0; i < reps; ++i) {
        auto vbe = ide::VBE::create();
        before = heapInUse();
        auto start = Clock::now();
        auto p = vbe->VBProjects()->AddFromFile(largest);
        auto loaded = Clock::now();
        w = walk(p);
        auto walked = Clock::now();
        after = heapInUse();
        loadTimes.push_back(ms(loaded - start));
        walkTimes.push_back(ms(walked - loaded));
    }
    std::sort(loadTimes.begin(), loadTimes.end());
    std::sort(walkTimes.begin(), walkTimes.end());
    std::printf("largest: %s\n  %zu components, %.2f MB of files, %zu code lines, %zu members, %zu controls\n",
                std::filesystem::path(largest).filename().c_str(), w.components, w.bytes / 1e6, w.lines, w.members,
                w.controls);
    std::printf("  load: best %.1f ms, median %.1f ms (%.0f MB/s at best)\n", loadTimes.front(),
                loadTimes[loadTimes.size() / 2], w.bytes / 1e6 / (loadTimes.front() / 1000));
    std::printf("  procedures, members and controls: best %.1f ms, median %.1f ms\n", walkTimes.front(),
                walkTimes[walkTimes.size() / 2]);
    std::printf("  heap held by the loaded and walked project: %.1f MiB (%.1f x its files)\n",
                (after - before) / 1048576.0, static_cast<double>(after - before) / static_cast<double>(w.bytes));
    return 0;
}
