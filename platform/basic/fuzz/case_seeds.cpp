// Seeds of the macro fuzz targets: each case of the language's tables as a
// macro of its own, written into the folder given.
#include <cstdio>
#include <fstream>
#include <string>

#include "basic/tests/cases.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    int n = 0;
    for (const basictest::Case& c : basictest::loadCases(KS_CASES_DIR)) {
        const std::string path = std::string(argv[1]) + "/" + c.file + "-" + std::to_string(++n) + ".ksm";
        std::ofstream out(path, std::ios::binary);
        out << basictest::macroText(c);
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (n == 0) {
        std::fprintf(stderr, "no cases in %s\n", KS_CASES_DIR);
        return 1;
    }
    return 0;
}
