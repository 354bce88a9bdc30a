// Filling a conflict record from the checker during its event, and the texts
// made from the records: the detail text of a conflict and the descriptions
// of conflict and version flags.
#pragma once

#include <cstdint>
#include <string>

#include "Tarrow/Report/run_tables.h"

namespace tarrow {

class VersionStamp;

namespace MVersionTarrow {

// The labels of the detail text, the report text and the printout.
inline constexpr const char* kReferenceNameLabel = "Reference File Name : ";
inline constexpr const char* kReferenceDateLabel = "Reference File Date : ";
inline constexpr const char* kReferenceVersionLabel = "Reference File Version : ";
inline constexpr const char* kFoundPathLabel = "Actual File Found : ";
inline constexpr const char* kFoundDateLabel = "Actual File Date : ";
inline constexpr const char* kFoundVersionLabel = "Actual File Version : ";
inline constexpr const char* kOtherDirectoriesLabel = "File was also found in the following directories : ";

// The reference file's and every found copy's details, read from the
// checker while it reports the conflict.
void FillConflict(ConflictRecord& record, const std::string& referenceFile, int32_t flags, const VersionStamp& control);
// The detail box's text of a conflict (CRLF line ends).
std::string ConflictDetail(const ConflictRecord& record);
// What the detail box shows for the "No conflicts found" entry: every label
// with an empty value, and the heading of the further directories.
std::string NoConflictDetail();
// The text of each set conflict flag (ConflictFlag bits), each followed by
// separator; higher bits have no text.
std::string FlagDescription(int32_t flags, const std::string& separator, int32_t versionFlags);
// "Debug, Prerelease" and so on, in name order.
std::string VersionFlagNames(int32_t versionFlags);

}  // namespace MVersionTarrow
}  // namespace tarrow
