// What the checker's events record during a run, and the end of a run.
#pragma once

#include <cstdint>
#include <string>

#include "Tarrow/Report/run_tables.h"

namespace tarrow {

class VersionStamp;

namespace MVersionVerify {

// The FileConflict handler: adds the conflict with the copies the checker
// found.
void AddConflict(RunTables& tables, const std::string& referenceFile, int32_t flags, const VersionStamp& control);
// The FileScan handler: notes the scan and asks the checker to stop.
void MarkFileScan(RunTables& tables, int16_t& stopScan);
// After the last check: when nothing conflicted, asks the checker once (every
// other run) to scan the list, which tells a list with components from one
// without.
void FinishVerify(RunTables& tables, VersionStamp& control);

}  // namespace MVersionVerify
}  // namespace tarrow
