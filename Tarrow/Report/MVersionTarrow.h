// Filling a conflict record from the checker during its event, and the texts
// made from the records: the detail text of a conflict and the descriptions
// of conflict and version flags.
#pragma once

#include <cstdint>
#include <string>

#include "Tarrow/Report/RunTables.h"

namespace tarrow {

class VersionStamp;

namespace MVersionTarrow {

void FillConflict(RunTables& tables, ConflictRecord& record, const std::string& referenceFile,
                  const std::string& foundFile, int32_t flags, const VersionStamp& control);
// Empty for an index past the last conflict.
std::string ConflictDetail(const RunTables& tables, int index);
// The text of each set conflict flag (bits 0-11), each followed by separator.
std::string FlagDescription(int32_t flags, const std::string& separator, int32_t versionFlags);
// "Debug, Prerelease" and so on, in name order.
std::string VersionFlagNames(int32_t versionFlags);

}  // namespace MVersionTarrow
}  // namespace tarrow
