#include "Tarrow/Report/MVersionVerify.h"

#include "Tarrow/Report/MVersionTarrow.h"
#include "Tarrow/Report/VersionStamp.h"

namespace tarrow::MVersionVerify {

void AddConflict(RunTables& tables, const std::string& referenceFile, const std::string& foundFile, int32_t flags,
                 const VersionStamp& control) {
    ++tables.ConflictCount;
    tables.Conflicts.emplace_back();
    ConflictRecord& record = tables.Conflicts.back();
    MVersionTarrow::FillConflict(tables, record, referenceFile, foundFile, flags, control);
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
    if (tables.ConflictCount >= 1) return;
    tables.ScanToggle = true;
    tables.FileScanSeen = false;
    if (control.ScanState() == 2) control.setScanState(3);
    else control.setScanFile(tables.InputPath);
}

}  // namespace tarrow::MVersionVerify
