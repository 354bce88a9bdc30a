// A test's private folder filled with component files and lists built from
// the formats' layouts (fixtures.h). Paths are suite text.
#pragma once

#include <QDir>

#include <string>
#include <vector>

#include "Tarrow/Report/tests/fixtures.h"
#include "testsupport/temp_dir.h"

namespace tarrow::test {

class FixtureFolder {
public:
    std::string path(const std::string& name = "") const { return name.empty() ? dir_.path() : dir_.file(name); }
    std::string program(const std::string& name, pe::VersionNumber version, uint32_t flags = 0, std::size_t size = 0,
                        const QDateTime& modified = kListDate) const {
        writeProgram(path(name), version, flags, size, modified);
        return path(name);
    }
    std::string file(const std::string& name, const std::string& bytes, const QDateTime& modified = kListDate) const {
        writeFile(path(name), bytes, modified);
        return path(name);
    }
    std::string list(const std::string& name, const std::vector<CTarrowFile>& entries,
                     const std::string& description = "Test list") const {
        writeList(path(name), entries, description);
        return path(name);
    }
    bool mkdir(const std::string& name) const { return QDir().mkpath(vbfs::qtName(path(name))); }

private:
    testsupport::TempDir dir_;
};

// A program folder and a list folder with a list of three entries: OLD.DLL
// conflicts (older, prerelease, larger) and is found again in the program
// folder, GOOD.OCX checks out, LOST.OCX is missing. Returns the list's path.
inline std::string writeConflictingList(const FixtureFolder& folder) {
    folder.mkdir("program");
    folder.mkdir("lists");
    folder.program("lists/OLD.DLL", v(1, 0, 0, 0), pe::VS_FF_PRERELEASE, 3000);
    folder.program("program/OLD.DLL", v(1, 1, 0, 0));
    folder.program("lists/GOOD.OCX", v(2, 0, 0, 0));
    return folder.list("lists/app.old.tqx",
                       {entry("OLD.DLL", v(1, 2, 0, 0), 1 | 4 | 64, 100), entry("GOOD.OCX", v(2, 0, 0, 0), 1 | 2),
                        entry("LOST.OCX", v(1, 0, 0, 0), 0)});
}

}  // namespace tarrow::test
