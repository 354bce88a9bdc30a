// The tables of the last verification run: its conflicts and the copies
// found for each, written by the run and read by the main window, the saved
// and copied report and the printout until the next run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarrow {

struct ConflictRecord {
    std::string ReferenceFile;
    std::string ReferenceVersion;
    std::string ReferenceDate;
    std::string Spare;
    int32_t ReferenceInfo = 0;
    int16_t FirstFound = 0;
};

struct FoundFileRecord {
    std::string FoundPath;
    std::string FoundVersion;
    std::string FoundDate;
    std::string Spare;
    int32_t ConflictFlags = 0;
    int32_t FileVersionFlags = 0;
    int16_t NextFound = 0;
};

struct RunTables {
    std::string InputPath;
    // Why the list of the last run could not be loaded; a run whose list
    // failed checks nothing.
    std::string LoadError;
    // Index 0 stays empty; records from 1 in the order found.
    std::vector<ConflictRecord> Conflicts{1};
    std::vector<FoundFileRecord> FoundFiles{1};
    int16_t ConflictCount = 0;
    // Set by the checker's scan report; neither it nor the toggle is reset
    // when a run starts.
    bool FileScanSeen = false;
    bool ScanToggle = false;

    // The highest index of Conflicts.
    int highestConflict() const { return static_cast<int>(Conflicts.size()) - 1; }
    void reset() {
        Conflicts.assign(1, {});
        FoundFiles.assign(1, {});
        ConflictCount = 0;
        LoadError.clear();
    }
    bool listFailed() const { return !LoadError.empty(); }
    // What the window, the report text and the printout say of a run whose
    // list failed (UTF-8: it names the list's path).
    std::string loadFailureText() const { return "The list " + InputPath + " could not be loaded: " + LoadError; }
};

}  // namespace tarrow
