// Builds the sample for the version report utility from the formats' own
// layouts: a folder of component files (programs and libraries with version
// resources) and two ".tqx" lists naming them, one with conflicts of several
// kinds and one without. Usage: tarrow_make_sample <folder>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>

#include "CTarrowFiles.h"
#include "fs/atomic_file.h"
#include "pe_fixture.h"

namespace {

bool component(const QDir& dir, const char* name, uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint32_t flags,
               std::size_t size) {
    std::string bytes = pe::test::programWithVersion(pe::test::fileInfo(a, b, c, d, flags));
    if (bytes.size() < size) bytes.resize(size, '\0');
    std::string path = dir.filePath(name).toStdString();
    if (!vbfs::writeFileAtomically(path, bytes)) return false;
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadWrite) &&
           f.setFileTime(QDateTime(QDate(1997, 5, 21), QTime(12, 0, 0)), QFileDevice::FileModificationTime);
}

CTarrowFile entry(const char* name, uint16_t a, uint16_t b, uint16_t c, uint16_t d, int32_t options, int32_t size) {
    CTarrowFile f;
    f.FileName = name;
    f.MajorVersion = static_cast<int32_t>((uint32_t{a} << 16) | b);
    f.MinorVersion = static_cast<int32_t>((uint32_t{c} << 16) | d);
    f.FileSize = size;
    f.Year = 1997, f.Month = 5, f.Day = 21, f.Hour = 12;
    f.OlderVersion = options & 1;
    f.NewerVersion = options & 2;
    f.SpecialVersion = options & 4;
    f.CompareVersion = options & 8;
    f.LargerSize = options & 64;
    f.SmallerSize = options & 128;
    return f;
}

bool list(const QDir& dir, const char* name, const char* description, std::vector<CTarrowFile> entries) {
    TqxContents c;
    c.appMajor = 1;
    c.productName = "VB Halvornex Tarrow";
    c.listName = description;
    c.records = std::move(entries);
    return vbfs::writeFileAtomically(dir.filePath(name).toStdString(), writeTqx(c));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarrow_make_sample <folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(".")) return 1;
    bool ok = component(dir, "COMDLG32.OCX", 5, 0, 37, 14, 0, 140000) &&
              component(dir, "RICHTX32.OCX", 5, 0, 37, 14, pe::VS_FF_DEBUG | pe::VS_FF_PRERELEASE, 200000) &&
              component(dir, "COMCTL32.OCX", 5, 0, 37, 14, 0, 600000) &&
              component(dir, "MSVBVM50.DLL", 5, 0, 37, 14, 0, 1400000);
    ok = ok &&
         list(dir, "components.tqx", "Sample components",
              {entry("COMDLG32.OCX", 5, 1, 43, 19, 1 | 2, 0), entry("RICHTX32.OCX", 5, 0, 37, 14, 1 | 4, 0),
               entry("comctl32.ocx", 5, 0, 37, 14, 1 | 2 | 4, 600000), entry("MSVBVM50.DLL", 5, 0, 37, 14, 64, 1300000),
               entry("MSFLXGRD.OCX", 5, 0, 37, 14, 1, 0)}) &&
         list(dir, "clean.tqx", "Components without conflicts",
              {entry("COMCTL32.OCX", 5, 0, 37, 14, 1 | 2 | 4, 600000), entry("COMDLG32.OCX", 5, 0, 37, 14, 1, 0)});
    return ok ? 0 : 1;
}
