// Lines formatted per second with every formatting option on, over every
// source file of the corpus, and the peak memory of the run.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_corpus.h"
#include "addin/formatter/ks_code_lines.h"

namespace fs = std::filesystem;
using automation::Variant;

namespace {

std::vector<std::string> corpusSources(const std::string& corpus) {
    std::vector<std::string> texts;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!entry.is_regular_file() || (ext != ".bas" && ext != ".cls" && ext != ".frm" && ext != ".ctl")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        texts.push_back(s.str());
    }
    return texts;
}

void everyOptionOn(ksformatter::ksCodeLines& lines) {
    for (const char* name : {"ContinueEnable", "ContinueLongLines", "ContinuedLinesCombine", "IndentEnable",
                             "BlankEnable", "SACEnable", "SACWrapToStartLineWidth", "RSCEnable", "AlignAsEnable",
                             "SplitMultiEnable", "SplitMultiDim", "SplitMultiStatement", "ReplaceTypeChars"})
        lines.let(name, Variant(true));
    lines.let("SACWrapStartIndicator", Variant("{"));
    lines.let("SACWrapEndIndicator", Variant("}"));
}

}  // namespace

int main(int argc, char** argv) {
    const auto texts = corpusSources(benchCorpus(argc, argv, 1));
    long inputLines = 0;
    std::size_t bytes = 0;
    for (const auto& t : texts) {
        inputLines += static_cast<long>(std::count(t.begin(), t.end(), '\n'));
        bytes += t.size();
    }
    auto lines = std::make_shared<ksformatter::ksCodeLines>();
    everyOptionOn(*lines);
    std::size_t outputBytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& t : texts) {
        lines->setText(t);
        outputBytes += lines->Text().size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("files: %zu, input lines: %ld, input: %.1f MB, output: %.1f MB\n", texts.size(), inputLines,
                bytes / 1e6, outputBytes / 1e6);
    std::printf("time: %.2f s, lines per second: %.0f\n", seconds, inputLines / seconds);
    std::printf("peak memory (max RSS): %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
