// Seeds of the ".tqx" reader: lists written by the suite's own writer.
#include <string>

#include "Tarrow/Report/tests/fixtures.h"

// Takes one argument, the folder the seed lists are written into.
int main(int argc, char** argv) {
    // Exits with 2 when the folder argument is missing or there are extra arguments.
    if (argc != 2) return 2;
    const std::string out = argv[1];
    using tarrow::test::entry;
    using tarrow::test::v;
    const pe::VersionNumber shipped = v(5, 0, 37, 14);
    // Three seeds: a list with no entries, a list with one entry, and a list with four entries
    // that mix option bits and expected sizes and include a lowercase name.
    bool ok = tarrow::test::writeList(out + "/empty.tqx", {}, "") &&
              tarrow::test::writeList(out + "/one.tqx", {entry("COMDLG32.OCX", shipped, 1)}, "One") &&
              tarrow::test::writeList(
                  out + "/several.tqx",
                  {entry("COMDLG32.OCX", v(5, 1, 43, 19), 1 | 2), entry("RICHTX32.OCX", shipped, 1 | 4),
                   entry("comctl32.ocx", shipped, 1 | 2 | 4, 600000), entry("MSVBVM50.DLL", shipped, 64, 1300000)},
                  "Sample components");
    // Returns 0 only if all three writes succeeded; && stops at the first failure.
    return ok ? 0 : 1;
}
