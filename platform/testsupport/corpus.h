// Where tests and benchmarks find the shared corpus of real VB5 code, and
// the one way a test that needs it steps aside when a clone has none.
// Include it from a program built with KS_CORPUS_DIR defined (every test
// and benchmark is).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// $KS_CORPUS_DIR when set (a corpus elsewhere than the build was told), else
// the folder the build was configured with.
inline std::string corpusDir() {
    const char* set = std::getenv("KS_CORPUS_DIR");
    return set && *set ? std::string(set) : std::string(KS_CORPUS_DIR);
}

inline bool haveCorpus() { return std::filesystem::is_directory(corpusDir() + "/projects"); }

// One line: where the corpus was looked for and how to point elsewhere.
// tools/test.sh counts skips by its first words.
inline std::string corpusMissing(const std::string& where = corpusDir()) {
    return "no corpus of real VB5 code at " + where +
           " (set KS_CORPUS_DIR in the environment, or -DKS_CORPUS_DIR=... when configuring)";
}

}  // namespace testsupport

// Skips the current test, saying why, when the corpus is not there.
#define KS_REQUIRE_CORPUS()                                                           \
    do {                                                                              \
        if (!testsupport::haveCorpus()) GTEST_SKIP() << testsupport::corpusMissing(); \
    } while (0)
