#include "Tarrow/Report/VersionStamp.h"

#include <QDateTime>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Tarrow/Report/CTarrowFile.h"
#include "Tarrow/Report/CTarrowFiles.h"
#include "automation/variant.h"
#include "vbfs/winpath.h"
#include "vbfs/native_path.h"
#include "pe/pe_image.h"
#include "vbrt/cp1252.h"

namespace tarrow {
namespace {

uint64_t version64(int32_t major, int32_t minor) {
    return (uint64_t{static_cast<uint32_t>(major)} << 32) | static_cast<uint32_t>(minor);
}

// Dates are compared to the second, as the list stores them.
int64_t seconds(double serial) { return std::llround(serial * 86400.0); }

// The copy's size, date and version. Only a program's headers and version
// resource are read, and only 64 bytes of a file that is no program, so a
// list may name files of any size.
FoundCopy describe(const std::string& path) {
    FoundCopy c;
    c.path = path;
    std::error_code ec;
    c.size = static_cast<int64_t>(std::filesystem::file_size(vbfs::nativePath(path).fsPath(), ec));
    if (ec) c.size = 0;
    if (std::optional<double> serial = fileDateSerial(path)) {
        c.dateSerial = *serial;
        c.date = dateText(*serial);
    }
    // Not blocking: a named pipe in the list must not stop the run.
    const int fd = ::open(vbfs::nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        c.readError = std::strerror(errno);
        return c;
    }
    try {
        if (std::optional<pe::FixedFileInfo> info = pe::PeImage::readFixedFileInfo(fd)) {
            c.hasVersion = true;
            c.version = info->fileVersion().text();
            c.version64 = (uint64_t{info->fileVersionMS} << 32) | info->fileVersionLS;
            c.versionFlags = static_cast<int32_t>(info->validFlags());
        }
    } catch (const pe::PeError&) {
        // A damaged or foreign file simply has no version information.
    } catch (const std::system_error& e) {
        c.readError = std::strerror(e.code().value());
    }
    ::close(fd);
    return c;
}

}  // namespace

std::optional<double> fileDateSerial(const std::string& path) {
    QFileInfo info(vbfs::qtName(path));
    if (!info.exists()) return std::nullopt;
    QDateTime t = info.lastModified();
    double days = static_cast<double>(t.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay());
    return days + t.time().msecsSinceStartOfDay() / 1000 / 86400.0;
}

std::string dateText(double serial) { return automation::Variant::date(serial).toString(); }

std::vector<FoundCopy> VersionStamp::findCopies(const std::string& fileName) const {
    std::vector<std::string> paths;
    auto consider = [&](std::optional<std::string> path) {
        if (!path || !vbfs::fileExists(*path)) return;
        std::error_code ec;
        std::string canonical =
            vbfs::suiteText(std::filesystem::weakly_canonical(vbfs::nativePath(*path).fsPath(), ec));
        if (ec) canonical = *path;
        if (std::find(paths.begin(), paths.end(), canonical) == paths.end()) paths.push_back(canonical);
    };
    std::string base = listFolder_.empty() ? std::string(".") : listFolder_;
    consider(vbfs::resolveCaseInsensitive(fileName, base));
    std::string name = vbfs::fileNameOf(vbfs::toPosixSeparators(fileName));
    if (!name.empty()) {
        consider(vbfs::resolveCaseInsensitive(name, base));
        for (const std::string& folder : searchFolders_) consider(vbfs::resolveCaseInsensitive(name, folder));
    }
    std::vector<FoundCopy> copies;
    for (const std::string& p : paths) copies.push_back(describe(p));
    return copies;
}

ExpectedFile expectedFileOf(const CTarrowFile& entry) {
    return ExpectedFile{entry.FileName, entry.WarningFlags(), entry.MajorVersion, entry.MinorVersion,
                        entry.FileSize, entry.Year,           entry.Month,        entry.Day,
                        entry.Hour,     entry.Minute,         entry.Second};
}

int32_t VersionStamp::VerifyFile(const ExpectedFile& e) {
    found_ = findCopies(e.fileName);
    CTarrowFile expected;
    expected.MajorVersion = e.majorVersion;
    expected.MinorVersion = e.minorVersion;
    referenceVersion_ = expected.Version();
    bool hasDate = e.year != 0;
    double expectedDate = dateSerial(e.year, e.month, e.day, e.hour, e.minute, e.second);
    referenceDate_ = hasDate ? dateText(expectedDate) : std::string();
    referenceInfo_ = e.fileSize;

    const int32_t w = e.warningFlags;
    int32_t flags = 0;
    if (w & kWarnAlways) flags |= kConflictAlwaysWarn;
    if (found_.empty()) {
        flags |= kConflictNotFound;
    } else {
        const FoundCopy& f = found_.front();
        // Older and newer say which way to warn; the compare options say by
        // what. Neither compare option means by version.
        bool byDate = (w & kWarnCompareDate) != 0;
        bool byVersion = (w & kWarnCompareVersion) != 0 || (!byDate && (w & (kWarnOlderVersion | kWarnNewerVersion)));
        bool older = (w & kWarnOlderVersion) != 0, newer = (w & kWarnNewerVersion) != 0;
        // Only a check by version needs the version resource; a date check
        // of a help or text file is no conflict for want of one. A file that
        // could not be read is not said to have none.
        if (byVersion && !f.hasVersion) flags |= f.readError.empty() ? kConflictNoVersionInfo : kConflictUnreadable;
        if (f.hasVersion) {
            uint64_t want = version64(e.majorVersion, e.minorVersion);
            // Comparing by version without a direction warns both ways.
            bool eitherWay = (w & kWarnCompareVersion) && !older && !newer;
            if (byVersion && f.version64 < want && (older || eitherWay)) flags |= kConflictOlderVersion;
            if (byVersion && f.version64 > want && (newer || eitherWay)) flags |= kConflictNewerVersion;
            if ((w & kWarnSpecialVersion) && f.versionFlags != 0) flags |= kConflictSpecialVersion;
        }
        if (byDate && hasDate && !f.date.empty()) {
            bool eitherWay = !older && !newer;
            if (seconds(f.dateSerial) < seconds(expectedDate) && (older || eitherWay)) flags |= kConflictOlderDate;
            if (seconds(f.dateSerial) > seconds(expectedDate) && (newer || eitherWay)) flags |= kConflictNewerDate;
        }
        if ((w & kWarnLargerSize) && f.size > e.fileSize) flags |= kConflictLarger;
        if ((w & kWarnSmallerSize) && f.size < e.fileSize) flags |= kConflictSmaller;
    }
    if (flags != 0 && FileConflict) {
        std::string reference = e.fileName;
        std::string foundFile = found_.empty() ? std::string() : found_.front().path;
        int32_t eventFlags = flags;
        int16_t stop = 0;
        FileConflict(reference, foundFile, eventFlags, stop);
    }
    if (EnumComplete) EnumComplete();
    return flags;
}

const FoundCopy* VersionStamp::copy(int16_t k) const {
    return k >= 0 && static_cast<std::size_t>(k) < found_.size() ? &found_[static_cast<std::size_t>(k)] : nullptr;
}
// Texts of the run tables are Windows-1252, as the list's names are.
std::string VersionStamp::FoundPath(int16_t k) const { return copy(k) ? copy(k)->path : std::string(); }
std::string VersionStamp::FoundVersion(int16_t k) const {
    if (!copy(k)) return {};
    return copy(k)->readError.empty() ? copy(k)->version : "unreadable (" + copy(k)->readError + ")";
}
std::string VersionStamp::FoundDate(int16_t k) const { return copy(k) ? copy(k)->date : std::string(); }
int32_t VersionStamp::FoundFlags(int16_t k) const { return copy(k) ? copy(k)->versionFlags : 0; }
int64_t VersionStamp::FoundSize(int16_t k) const { return copy(k) ? copy(k)->size : 0; }

void VersionStamp::setScanFile(const std::string& path) {
    if (!FileScan) return;
    CTarrowFiles list;
    list.Load(path);
    for (const CTarrowFilePtr& entry : list.Items()) {
        std::string reference = entry->FileName;
        int32_t verifyFlags = entry->WarningFlags();
        int16_t stop = 0;
        FileScan(reference, verifyFlags, stop);
        if (stop) break;
    }
}

}  // namespace tarrow
