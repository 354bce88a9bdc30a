// The corpus a benchmark runs over: the folder its command line names, else
// the shared corpus; without one it says where it looked and exits 2.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "testsupport/corpus.h"

inline std::string benchCorpus(int argc, char** argv, int index) {
    std::string corpus = argc > index ? std::string(argv[index]) : testsupport::corpusDir();
    if (!std::filesystem::is_directory(corpus)) {
        std::fprintf(stderr, "%s\n", testsupport::corpusMissing(corpus).c_str());
        std::exit(2);
    }
    return corpus;
}
