// Benchmark of ksVBParse's loader: the largest project of the corpus (by the
// bytes of its source files) is parsed once by the engine into a ".xpd"
// with cross references on a mirror of the corpus, then loaded repeatedly
// with and without the reference lists. Prints the file size, the tree's
// size, load times and the peak memory the loads added to the process.
//
//   parse_load_bench [corpus folder] [repetitions]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "bench/bench_corpus.h"
#include "parser_engine/tests/corpus_mirror.h"
#include "vbfs/winpath.h"
#include "Parser/Browser/ksvbparse.h"
#include "parser_engine/parsedata/output_name.h"
#include "parser_engine/startup.h"
#include "vbrt/cp1252.h"

namespace {

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::size_t sourceBytes(const std::string& vbp) {
    ksvb5p::udtProject model;
    ksvb5p::ConstantsTable constants;
    const std::string folder = vbfs::directoryOf(vbp);
    const auto text = vbfs::readFile(vbp);
    if (!text) return 0;
    ksvb5p::ReadProjectFile(*text, folder, model, constants);
    std::size_t bytes = 0;
    for (const std::string& entry : model.FileNames)
        if (auto path = vbfs::resolveCaseInsensitive(entry, folder))
            bytes += static_cast<std::size_t>(std::filesystem::file_size(*path));
    return bytes;
}

struct Tree {
    std::size_t modules = 0, procedures = 0, references = 0, referencesTo = 0;
};

Tree count(const ksVBParse::ksProject& project) {
    Tree t;
    for (auto& m : project.Modules()->itemsAs<ksVBParse::ksModule>()) {
        ++t.modules;
        t.referencesTo += static_cast<std::size_t>(m->ReferencesTo()->Count());
        for (auto& p : m->Procedures()->itemsAs<ksVBParse::ksProcedure>()) {
            ++t.procedures;
            t.references += static_cast<std::size_t>(p->References()->Count());
            t.referencesTo += static_cast<std::size_t>(p->ReferencesTo()->Count());
            for (auto& e : p->DataElements()->itemsAs<ksVBParse::ksDataElement>())
                t.referencesTo += static_cast<std::size_t>(e->ReferencesTo()->Count());
        }
    }
    return t;
}

double loadSeconds(const std::string& file, bool references, Tree* tree) {
    auto parser = std::make_shared<ksVBParse::ksParser>();
    parser->setXReference(references);
    const auto start = std::chrono::steady_clock::now();
    parser->LoadProject(file);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (tree) *tree = count(*parser->Project());
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string corpus = benchCorpus(argc, argv, 1);
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    std::string largest;
    std::size_t largestBytes = 0;
    for (const std::string& vbp : ksvb5p::testing::FindFiles(corpus, ".vbp")) {
        const std::size_t bytes = sourceBytes(vbp);
        if (bytes > largestBytes) largestBytes = bytes, largest = vbp;
    }
    if (largest.empty()) {
        std::fprintf(stderr, "no project found under %s\n", corpus.c_str());
        return 1;
    }

    QTemporaryDir mirror;
    const std::string root = vbrt::toCp1252(mirror.path()) + "/corpus";
    if (!ksvb5p::testing::MirrorTree(corpus, root)) {
        std::fprintf(stderr, "could not mirror %s\n", corpus.c_str());
        return 1;
    }
    const std::string project = root + largest.substr(corpus.size());
    const long baseKb = peakRssKb();
    auto parser = std::make_shared<ksVBParse::ksParser>();
    parser->setXReference(true);
    const auto parseStart = std::chrono::steady_clock::now();
    parser->ParseProject(project);
    const double parseSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - parseStart).count();
    if (parser->IsError() || parser->IsCanceled()) {
        std::fprintf(stderr, "parse of %s failed: %s\n", project.c_str(),
                     parser->IsError() ? parser->ErrorDescription().c_str() : "canceled");
        return 1;
    }
    parser.reset();
    const std::string xpd = parsedata::ParseDataPath(project, true);
    const auto fileBytes = std::filesystem::file_size(xpd);

    std::printf("project      %s\n", largest.substr(corpus.size() + 1).c_str());
    std::printf("sources      %.1f KiB\n", double(largestBytes) / 1024);
    std::printf("parse+load   %.3f s (engine run and first load)\n", parseSeconds);
    std::printf("parse data   %.1f KiB\n", double(fileBytes) / 1024);

    for (bool references : {false, true}) {
        std::vector<double> times;
        Tree tree;
        for (int i = 0; i < repetitions; ++i) times.push_back(loadSeconds(xpd, references, &tree));
        std::sort(times.begin(), times.end());
        std::printf(
            "load %-8s min %.4f s  median %.4f s  (%zu modules, %zu procedures, %zu references, %zu "
            "cross references)  %.1f MiB/s\n",
            references ? "xref" : "tree", times.front(), times[times.size() / 2], tree.modules, tree.procedures,
            tree.references, tree.referencesTo, double(fileBytes) / 1048576.0 / times[times.size() / 2]);
    }
    std::printf("peak memory  %.1f MiB added by the loads (process peak %.1f MiB)\n",
                double(peakRssKb() - baseKb) / 1024, double(peakRssKb()) / 1024);
    return 0;
}
