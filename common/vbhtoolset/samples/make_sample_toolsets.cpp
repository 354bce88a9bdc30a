// Writes the sample tool sets into the folder given on the command line
// (samples/toolsets of the source tree when they change).
#include <iostream>

#include "common/vbhtoolset/samples/sample_toolsets.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sample_toolsets <folder>\n";
        return 2;
    }
    std::string error;
    if (!writeSampleToolSets(argv[1], &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}
