// The version checker the verification run calls once per list entry. It
// finds the installed copies of the file, reads the first one's fixed
// version information (platform/pe), size and date, compares them with what
// the entry expects under its warning options, and raises FileConflict
// while the check runs; the handler reads the reference and found-copy
// properties during the event.
//
// Where copies are looked for, in order: the path as written (a relative one
// from the list's folder; folder and file names matched without case), the
// list's folder, then each search folder. The first copy is the one checked;
// the others are reported as further places the file was found.
//
// What this system cannot know is never a conflict: whether the file is
// loaded in memory (64) or registered (2048). Only a program's headers and
// version resource are read, never a whole file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CTarrowFile;

namespace tarrow {

// Conflict flags of FileConflict.
enum ConflictFlag : int32_t {
    kConflictOlderDate = 1,
    kConflictNewerDate = 2,
    kConflictOlderVersion = 4,
    kConflictNewerVersion = 8,
    kConflictSpecialVersion = 16,
    kConflictAlwaysWarn = 32,
    kConflictInMemory = 64,
    kConflictNotFound = 128,
    kConflictNoVersionInfo = 256,
    kConflictLarger = 512,
    kConflictSmaller = 1024,
    kConflictNotRegistered = 2048,
    // The check needed the version resource, but the file could not be
    // read (its permissions, a failing disk): not to be taken for a file
    // without one.
    kConflictUnreadable = 4096,
};

// What a list entry expects of its file, and which differences to report
// (WarningOption bits).
struct ExpectedFile {
    std::string fileName;
    int32_t warningFlags = 0;
    int32_t majorVersion = 0, minorVersion = 0;
    int32_t fileSize = 0;
    int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// What the entry expects, under its own warning options.
ExpectedFile expectedFileOf(const CTarrowFile& entry);

struct FoundCopy {
    std::string path;
    std::string version;       // "" without version information
    std::string readError;     // why the file could not be read; "" when it could
    std::string date;          // modification time as Basic prints a date
    int32_t versionFlags = 0;  // the valid file flags of the version resource
    double dateSerial = 0;
    int64_t size = 0;
    bool hasVersion = false;
    uint64_t version64 = 0;
};

class VersionStamp {
public:
    // Events, arguments by reference as the run's handlers take them.
    std::function<void(std::string& referenceFile, std::string& foundFile, int32_t& flags, int16_t& stopVerify)>
        FileConflict;
    std::function<void(std::string& referenceFile, int32_t& verifyFlags, int16_t& stopScan)> FileScan;
    std::function<void()> EnumComplete;

    // The folder of the list being checked, and the folders searched after it.
    void setListFolder(std::string folder) { listFolder_ = std::move(folder); }
    void setSearchFolders(std::vector<std::string> folders) { searchFolders_ = std::move(folders); }

    // Checks one file against what its list entry expects. Raises
    // FileConflict when the installed copy conflicts. Returns the conflict
    // flags (0 for none).
    int32_t VerifyFile(const ExpectedFile& expected);

    // Read during FileConflict.
    const std::string& ReferenceVersion() const { return referenceVersion_; }
    const std::string& ReferenceDate() const { return referenceDate_; }
    // The expected size.
    int32_t ReferenceInfo() const { return referenceInfo_; }
    int16_t FoundCount() const { return static_cast<int16_t>(found_.size()); }
    // Copy k from 0; out of range gives empty values.
    std::string FoundPath(int16_t k) const;
    std::string FoundVersion(int16_t k) const;
    std::string FoundDate(int16_t k) const;
    int32_t FoundFlags(int16_t k) const;
    int64_t FoundSize(int16_t k) const;

    // Scans a component list: raises FileScan once for each of its entries
    // until a handler stops it.
    void setScanFile(const std::string& path);

    // The copies of a file, first the one to check (exposed for tests).
    std::vector<FoundCopy> findCopies(const std::string& fileName) const;

private:
    const FoundCopy* copy(int16_t k) const;

    std::string listFolder_;
    std::vector<std::string> searchFolders_;
    std::string referenceVersion_, referenceDate_;
    int32_t referenceInfo_ = 0;
    std::vector<FoundCopy> found_;
};

// A file's modification time as a Basic date serial (local time).
std::optional<double> fileDateSerial(const std::string& path);
// A date serial as Basic prints it ("5/21/1997 12:00:00 PM").
std::string dateText(double serial);

}  // namespace tarrow
