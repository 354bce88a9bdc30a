// Builds the sample for the version report utility from the formats' own
// layouts: a folder of component files (programs and libraries with version
// resources) and two ".tqx" lists naming them, one with conflicts of several
// kinds and one without. Usage: tarrow_make_sample <folder>
#include <QDir>

#include <cstdio>

#include "Tarrow/Report/tests/fixtures.h"
#include "vbfs/native_path.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarrow_make_sample <folder>\n");
        return 2;
    }
    QDir dir(vbfs::qtName(vbfs::NativePath::fromNative(std::string(argv[1]))));
    if (!dir.mkpath(".")) return 1;
    using tarrow::test::entry;
    using tarrow::test::v;
    auto at = [&](const char* name) { return vbfs::suiteTextFromQt(dir.filePath(QLatin1String(name))); };
    const pe::VersionNumber shipped = v(5, 0, 37, 14);
    bool ok = tarrow::test::writeProgram(at("COMDLG32.OCX"), shipped, 0, 140000) &&
              tarrow::test::writeProgram(at("RICHTX32.OCX"), shipped, pe::VS_FF_DEBUG | pe::VS_FF_PRERELEASE, 200000) &&
              tarrow::test::writeProgram(at("COMCTL32.OCX"), shipped, 0, 600000) &&
              tarrow::test::writeProgram(at("MSVBVM50.DLL"), shipped, 0, 1400000);
    ok = ok &&
         tarrow::test::writeList(at("components.tqx"),
                                 {entry("COMDLG32.OCX", v(5, 1, 43, 19), 1 | 2), entry("RICHTX32.OCX", shipped, 1 | 4),
                                  entry("comctl32.ocx", shipped, 1 | 2 | 4, 600000),
                                  entry("MSVBVM50.DLL", shipped, 64, 1300000), entry("MSFLXGRD.OCX", shipped, 1)},
                                 "Sample components") &&
         tarrow::test::writeList(at("clean.tqx"),
                                 {entry("COMCTL32.OCX", shipped, 1 | 2 | 4, 600000), entry("COMDLG32.OCX", shipped, 1)},
                                 "Components without conflicts");
    return ok ? 0 : 1;
}
