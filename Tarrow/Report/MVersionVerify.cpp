/*
 * Records the checker's events into the run tables and, at a run's end, decides whether to ask the
 * checker to scan the list.
 */
#include "Tarrow/Report/MVersionVerify.h"

#include "Tarrow/Report/MVersionTarrow.h"
#include "Tarrow/Report/VersionStamp.h"

namespace tarrow::MVersionVerify {

void AddConflict(RunTables& tables, const std::string& referenceFile, int32_t flags, const VersionStamp& control) {
    MVersionTarrow::FillConflict(tables.Conflicts.emplace_back(), referenceFile, flags, control);
}

void MarkFileScan(RunTables& tables, int16_t& stopScan) {
    tables.FileScanSeen = true;
    stopScan = -1;
}

void FinishVerify(RunTables& tables, VersionStamp& control) {
    if (tables.ScanToggle) {
        tables.ScanToggle = false;
        return;
    }
    if (!tables.Conflicts.empty()) return;
    // The toggle makes the next FinishVerify return early, so the scan is requested only on
    // alternate runs.
    tables.ScanToggle = true;
    tables.FileScanSeen = false;
    control.setScanFile(tables.InputPath);
}

}  // namespace tarrow::MVersionVerify
