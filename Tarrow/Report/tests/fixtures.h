// A folder of component files and list files built by the tests: programs
// and libraries from the PE layout with chosen versions, flags, sizes and
// dates, and ".tqx" lists naming them.
#pragma once

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "CTarrowFiles.h"
#include "fs/atomic_file.h"
#include "pe_fixture.h"

namespace tarrow::test {

class FixtureFolder {
public:
    std::string path(const std::string& name = "") const {
        return name.empty() ? dir_.path().toStdString() : dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    // A program with the file version a.b.c.d and file flags, padded to at
    // least `size` bytes, modified at `modified` (local time).
    std::string program(const std::string& name, pe::VersionNumber version, uint32_t flags = 0, std::size_t size = 0,
                        QDateTime modified = QDateTime(QDate(1997, 5, 21), QTime(12, 0, 0))) const {
        pe::FixedFileInfo info = pe::test::fileInfo(version.parts[0], version.parts[1], version.parts[2],
                                                    version.parts[3], flags);
        std::string bytes = pe::test::programWithVersion(info);
        if (bytes.size() < size) bytes.resize(size, '\0');
        return file(name, bytes, modified);
    }
    std::string file(const std::string& name, const std::string& bytes,
                     QDateTime modified = QDateTime(QDate(1997, 5, 21), QTime(12, 0, 0))) const {
        std::string p = path(name);
        vbfs::writeFileAtomically(p, bytes);
        QFile f(QString::fromStdString(p));
        f.open(QIODevice::ReadWrite);
        f.setFileTime(modified, QFileDevice::FileModificationTime);
        return p;
    }
    std::string list(const std::string& name, const std::vector<CTarrowFile>& entries,
                     const std::string& description = "Test list") const {
        TqxContents c;
        c.appMajor = 1;
        c.productName = "Fixture";
        c.listName = description;
        c.records = entries;
        std::string p = path(name);
        vbfs::writeFileAtomically(p, writeTqx(c));
        return p;
    }
    bool mkdir(const std::string& name) const { return QDir(dir_.path()).mkpath(QString::fromStdString(name)); }

private:
    QTemporaryDir dir_;
};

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
