// What the last verification run found: one record per conflicting file,
// with every copy of it that was found. The run writes them; the main
// window's list and detail box, the saved and copied report text and the
// printout are all made from them until the next run. Texts are
// Windows-1252, as the list's names are.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarrow {

// One copy of a listed file, as found on this machine.
struct FoundFileRecord {
    std::string FoundPath;
    std::string FoundVersion;  // "" without version information
    std::string FoundDate;
    int64_t FoundSize = 0;
    int32_t FileVersionFlags = 0;  // the file flags of its version resource
};

// A listed file that conflicts: what the list expects of it, what conflicts,
// and the copies found, the first being the one checked.
struct ConflictRecord {
    std::string ReferenceFile;
    std::string ReferenceVersion;
    std::string ReferenceDate;
    int32_t ReferenceInfo = 0;                // the expected size; kept, shown nowhere
    int32_t ConflictFlags = 0;                // ConflictFlag bits
    std::vector<FoundFileRecord> FoundFiles;  // empty when no copy was found

    // The copy that was checked; an empty record when none was found.
    const FoundFileRecord& ActualFile() const {
        static const FoundFileRecord kNone;
        return FoundFiles.empty() ? kNone : FoundFiles.front();
    }
    // The further places the file was found.
    std::span<const FoundFileRecord> OtherCopies() const {
        return FoundFiles.empty() ? std::span<const FoundFileRecord>() : std::span(FoundFiles).subspan(1);
    }
};

struct RunTables {
    std::string InputPath;
    // Why the list of the last run could not be loaded; a run whose list
    // failed checks nothing.
    std::string LoadError;
    // False until the first run: before it, there is nothing to report.
    bool Ran = false;
    // In the order the conflicts were found.
    std::vector<ConflictRecord> Conflicts;
    // Set by the checker's scan report; neither it nor the toggle is reset
    // when a run starts.
    bool FileScanSeen = false;
    bool ScanToggle = false;

    void reset() {
        Conflicts.clear();
        LoadError.clear();
        Ran = true;
    }
    bool listFailed() const { return !LoadError.empty(); }
    // What the window, the report text and the printout say of a run whose
    // list failed (UTF-8: it names the list's path).
    std::string loadFailureText() const { return "The list " + InputPath + " could not be loaded: " + LoadError; }
    // Indexes of Conflicts in the order the conflict list shows them: by
    // reference file name without regard to case, equal names as found.
    std::vector<int> ListOrder() const;
};

// The one entry of the conflict list after a run without conflicts.
inline constexpr const char* kNoConflictsFound = "No conflicts found";

}  // namespace tarrow
