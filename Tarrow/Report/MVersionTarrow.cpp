/*
 * Builds conflict records from the checker and renders them as text. FillConflict copies the
 * reference's details and each found copy out of the VersionStamp. detailHead, ConflictDetail and
 * NoConflictDetail compose the CRLF detail text from the shared labels. FlagDescription and
 * VersionFlagNames turn flag bits into text in the fixed order of their tables.
 */
#include "Tarrow/Report/MVersionTarrow.h"

#include <utility>

#include "Tarrow/Report/VersionStamp.h"
#include "pe/pe_image.h"

namespace tarrow::MVersionTarrow {

namespace {

const char* const kTab = "\t";
const char* const kCrLf = "\r\n";

// The texts of the conflict flags, in the order they are described.
const std::pair<int32_t, const char*> kFlagTexts[] = {
    {kConflictOlderDate, "Older file was found (based on file date)."},
    {kConflictNewerDate, "Newer file was found (based on file date)."},
    {kConflictOlderVersion, "Older Version was found."},
    {kConflictNewerVersion, "Newer Version was found."},
    {kConflictSpecialVersion, "Special Version was found: "},  // followed by the version flag names
    {kConflictAlwaysWarn, "Always warn was set for this file."},
    {kConflictInMemory, "File was found in memory."},
    {kConflictNotFound, "No matching file was found."},
    {kConflictNoVersionInfo, "File does not contain Version Information."},
    {kConflictLarger, "File found was larger in size."},
    {kConflictSmaller, "File found was smaller in size."},
    {kConflictNotRegistered, "File was not found in the registry."},
    {kConflictUnreadable, "File could not be read."},
};

// The reference and the checked copy with its conflict descriptions.
std::string detailHead(const ConflictRecord& r) {
    const FoundFileRecord& f = r.ActualFile();
    std::string s;
    s += std::string(kReferenceDateLabel) + kTab + r.ReferenceDate + kCrLf;
    s += std::string(kReferenceVersionLabel) + kTab + r.ReferenceVersion + kCrLf + kCrLf;
    s += std::string(kFoundPathLabel) + kTab + f.FoundPath + kCrLf;
    s += std::string(kFoundDateLabel) + kTab + f.FoundDate + kCrLf;
    s += std::string(kFoundVersionLabel) + kTab + f.FoundVersion + kCrLf;
    s += kCrLf;
    // Each description ends with CRLF, so the text ends with a line break after the last set flag.
    s += FlagDescription(r.ConflictFlags, kCrLf, f.FileVersionFlags);
    return s;
}

std::string otherDirectoriesHeading() { return std::string(kCrLf) + kOtherDirectoriesLabel + kCrLf; }

}  // namespace

void FillConflict(ConflictRecord& record, const std::string& referenceFile, int32_t flags,
                  const VersionStamp& control) {
    record.ReferenceFile = referenceFile;
    record.ReferenceVersion = control.ReferenceVersion();
    record.ReferenceDate = control.ReferenceDate();
    record.ReferenceInfo = control.ReferenceInfo();
    record.ConflictFlags = flags;
    // Copies from an earlier fill are cleared, so the record holds only this report's copies.
    record.FoundFiles.clear();
    // The checker's copies are read by index from 0 to FoundCount()-1.
    for (int16_t k = 0; k < control.FoundCount(); ++k)
        record.FoundFiles.push_back({control.FoundPath(k), control.FoundVersion(k), control.FoundDate(k),
                                     control.FoundSize(k), control.FoundFlags(k)});
}

std::string ConflictDetail(const ConflictRecord& record) {
    std::string s = detailHead(record);
    // With no other copies, the text ends after the flag descriptions and omits the directories
    // heading.
    if (record.OtherCopies().empty()) return s;
    s += otherDirectoriesHeading();
    for (const FoundFileRecord& other : record.OtherCopies()) {
        // Each further copy is its path after a blank line, followed by its date and version
        // lines.
        s += kCrLf + other.FoundPath + kCrLf;
        s += std::string(kFoundDateLabel) + kTab + other.FoundDate + kCrLf;
        s += std::string(kFoundVersionLabel) + kTab + other.FoundVersion + kCrLf;
    }
    return s;
}

// A default record has no flags set, so only the empty labels and the heading appear.
std::string NoConflictDetail() { return detailHead(ConflictRecord{}) + otherDirectoriesHeading(); }

std::string FlagDescription(int32_t flags, const std::string& separator, int32_t versionFlags) {
    std::string s;
    for (const auto& [flag, text] : kFlagTexts) {
        // Only bits listed in kFlagTexts produce text.
        if (!(flags & flag)) continue;
        s += text;
        // The version flag names follow on the same line, for example "Special Version was found:
        // Debug, Patched".
        if (flag == kConflictSpecialVersion) s += VersionFlagNames(versionFlags);
        s += separator;
    }
    return s;
}

std::string VersionFlagNames(int32_t versionFlags) {
    static const std::pair<uint32_t, const char*> names[] = {{pe::VS_FF_DEBUG, "Debug"},
                                                             {pe::VS_FF_INFOINFERRED, "Infoinferred"},
                                                             {pe::VS_FF_PATCHED, "Patched"},
                                                             {pe::VS_FF_PRERELEASE, "Prerelease"},
                                                             {pe::VS_FF_PRIVATEBUILD, "PrivateBuild"},
                                                             {pe::VS_FF_SPECIALBUILD, "SpecialBuild"}};
    std::string s;
    for (const auto& [bit, name] : names)
        if (static_cast<uint32_t>(versionFlags) & bit) s += std::string(name) + ", ";
    // Drops the final ", ". With no names set, the result stays "".
    if (!s.empty()) s.resize(s.size() - 2);
    return s;
}

}  // namespace tarrow::MVersionTarrow
