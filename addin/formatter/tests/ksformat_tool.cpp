// Formats a file with a settings list ("Name = Value" lines) and writes the
// result to standard output: the quick way to look at what a rule does, and
// how the golden fixtures' expected files are first drafted for review.
#include <cstdio>
#include <iostream>

#include "addin/formatter/tests/golden_support.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ksformat <settings list> <source file>\n");
        return 2;
    }
    using namespace ksformatter::testing;
    std::cout << formatWith(readFixture(argv[1]), readFixture(argv[2]));
    return 0;
}
