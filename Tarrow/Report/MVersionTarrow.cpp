#include "Tarrow/Report/MVersionTarrow.h"

#include "Tarrow/Report/VersionStamp.h"

namespace tarrow::MVersionTarrow {

namespace {
const char* const kTab = "\t";
const char* const kCrLf = "\r\n";
}  // namespace

void FillConflict(RunTables& tables, ConflictRecord& record, const std::string& referenceFile, const std::string&,
                  int32_t flags, const VersionStamp& control) {
    record.ReferenceFile = referenceFile;
    record.ReferenceVersion = control.ReferenceVersion();
    record.ReferenceDate = control.ReferenceDate();
    record.ReferenceInfo = control.ReferenceInfo();
    const int first = static_cast<int>(tables.FoundFiles.size());
    record.FirstFound = static_cast<int16_t>(first);
    const int count = control.FoundCount();
    const int last = count >= 1 ? first + count - 1 : first;  // one record even without a copy
    tables.FoundFiles.resize(static_cast<std::size_t>(last) + 1);
    for (int i = first, k = 0; i <= last; ++i, ++k) {
        FoundFileRecord& f = tables.FoundFiles[static_cast<std::size_t>(i)];
        if (control.FoundCount() >= 1) {
            f.FoundPath = control.FoundPath(static_cast<int16_t>(k));
            f.FoundVersion = control.FoundVersion(static_cast<int16_t>(k));
            f.FoundDate = control.FoundDate(static_cast<int16_t>(k));
            f.FileVersionFlags = control.FoundFlags(static_cast<int16_t>(k));
        }
        f.ConflictFlags = flags;
        f.NextFound = static_cast<int16_t>(i == last ? -1 : i + 1);
    }
}

std::string ConflictDetail(const RunTables& tables, int index) {
    if (index < 0 || index > tables.highestConflict()) return {};
    const ConflictRecord& r = tables.Conflicts[static_cast<std::size_t>(index)];
    const FoundFileRecord& f = tables.FoundFiles.at(static_cast<std::size_t>(r.FirstFound));
    std::string s;
    s += std::string("Reference File Date : ") + kTab + r.ReferenceDate + kCrLf;
    s += std::string("Reference File Version : ") + kTab + r.ReferenceVersion + kCrLf + kCrLf;
    s += std::string("Actual File Found : ") + kTab + f.FoundPath + kCrLf;
    s += std::string("Actual File Date : ") + kTab + f.FoundDate + kCrLf;
    s += std::string("Actual File Version : ") + kTab + f.FoundVersion + kCrLf;
    s += kCrLf;
    s += FlagDescription(f.ConflictFlags, kCrLf, f.FileVersionFlags);
    if (f.NextFound >= 0) {
        s += std::string(kCrLf) + "File was also found in the following directories : " + kCrLf;
        for (int g = f.NextFound; g > 0; g = tables.FoundFiles.at(static_cast<std::size_t>(g)).NextFound) {
            const FoundFileRecord& other = tables.FoundFiles.at(static_cast<std::size_t>(g));
            s += kCrLf + other.FoundPath + kCrLf;
            s += std::string("Actual File Date : ") + kTab + other.FoundDate + kCrLf;
            s += std::string("Actual File Version : ") + kTab + other.FoundVersion + kCrLf;
        }
    }
    return s;
}

std::string FlagDescription(int32_t flags, const std::string& separator, int32_t versionFlags) {
    static const char* const texts[12] = {
        "Older file was found (based on file date).",
        "Newer file was found (based on file date).",
        "Older Version was found.",
        "Newer Version was found.",
        "Special Version was found: ",
        "Always warn was set for this file.",
        "File was found in memory.",
        "No matching file was found.",
        "File does not contain Version Information.",
        "File found was larger in size.",
        "File found was smaller in size.",
        "File was not found in the registry.",
    };
    std::string s;
    if (flags == 0) return s;
    for (int i = 0; i < 12; ++i) {
        if (!(flags & (1 << i))) continue;
        s += texts[i];
        if (i == 4) s += VersionFlagNames(versionFlags);
        s += separator;
    }
    return s;
}

std::string VersionFlagNames(int32_t versionFlags) {
    static const std::pair<int32_t, const char*> names[] = {{1, "Debug"},        {16, "Infoinferred"}, {4, "Patched"},
                                                            {2, "Prerelease"},   {8, "PrivateBuild"},  {32, "SpecialBuild"}};
    std::string s;
    for (const auto& [bit, name] : names)
        if (versionFlags & bit) s += std::string(name) + ", ";
    if (!s.empty()) s.resize(s.size() - 2);
    return s;
}

}  // namespace tarrow::MVersionTarrow
