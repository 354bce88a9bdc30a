// Component files and list files built from the formats' layouts, for the
// tests and the sample: programs and libraries with chosen versions, flags,
// sizes and dates, and ".tqx" lists naming them. Paths are suite text.
#pragma once

#include <QDateTime>
#include <QFile>
#include <QDir>

#include <string>
#include <vector>

#include "Tarrow/Report/CTarrowFiles.h"
#include "vbfs/atomic_file.h"
#include "vbfs/native_path.h"
#include "pe/tests/pe_fixture.h"

namespace tarrow::test {

inline const QDateTime kListDate(QDate(1997, 5, 21), QTime(12, 0, 0));

// Writes bytes to path and sets the file's modification time.
inline bool writeFile(const std::string& path, const std::string& bytes, const QDateTime& modified = kListDate) {
    if (!vbfs::writeFileAtomically(path, bytes)) return false;
    QFile f(vbfs::qtName(path));
    return f.open(QIODevice::ReadWrite) && f.setFileTime(modified, QFileDevice::FileModificationTime);
}

// A program with the file version and file flags given, padded to at least
// `size` bytes.
inline bool writeProgram(const std::string& path, pe::VersionNumber version, uint32_t flags = 0, std::size_t size = 0,
                         const QDateTime& modified = kListDate) {
    pe::FixedFileInfo info =
        pe::test::fileInfo(version.parts[0], version.parts[1], version.parts[2], version.parts[3], flags);
    std::string bytes = pe::test::programWithVersion(info);
    if (bytes.size() < size) bytes.resize(size, '\0');
    return writeFile(path, bytes, modified);
}

inline bool writeList(const std::string& path, const std::vector<CTarrowFile>& entries,
                      const std::string& description) {
    TqxContents c;
    c.appMajor = 1;
    c.productName = "VB Halvornex Tarrow";
    c.listName = description;
    c.records = entries;
    return vbfs::writeFileAtomically(path, writeTqx(c));
}

// An entry expecting version a.b.c.d, `size` bytes, the 21 May 1997 12:00
// date, with the given warning options.
inline CTarrowFile entry(const std::string& name, pe::VersionNumber version, int32_t options, int32_t size = 0) {
    CTarrowFile f;
    f.FileName = name;
    f.MajorVersion = static_cast<int32_t>(version.mostSignificant());
    f.MinorVersion = static_cast<int32_t>(version.leastSignificant());
    f.FileSize = size;
    f.Year = 1997, f.Month = 5, f.Day = 21, f.Hour = 12;
    f.OlderVersion = options & 1;
    f.NewerVersion = options & 2;
    f.SpecialVersion = options & 4;
    f.CompareVersion = options & 8;
    f.CompareDate = options & 16;
    f.AlwaysCheck = options & 32;
    f.LargerSize = options & 64;
    f.SmallerSize = options & 128;
    f.Registered = options & 256;
    return f;
}

inline pe::VersionNumber v(uint16_t a, uint16_t b, uint16_t c, uint16_t d) { return pe::VersionNumber{{a, b, c, d}}; }

}  // namespace tarrow::test
