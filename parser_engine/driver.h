// The parse driver: every source file of the project parsed in order into a
// module of its own, then the records written to the output file beside the
// input, with the cross-reference pass when the constants ask for it.
#pragma once

#include <string>

#include "parser_engine/constants.h"
#include "parser_engine/engine.h"
#include "parser_engine/model.h"
#include "parser_engine/status.h"

namespace ksvb5p {

struct DriverInput {
    std::string inputPath;     // the input file as found on disk
    std::string writtenInput;  // the input path as the command line gave it
    bool isProject = false;
};

class ParseDriver {
public:
    ParseDriver(udtProject& project, ConstantsTable& constants, StatusFile& status, ProgressView& progress,
                const ParserFactory& makeParser);

    // Fills `outcome` (output path, cancel, syntax errors); failures go to the
    // status file.
    void RunParse(const DriverInput& input, RunOutcome& outcome);

private:
    bool ParseEntry(const std::string& entry, const std::string& fullPath, ModuleParser& parser);
    bool WriteOutput(const std::string& outputPath, RunOutcome& outcome);

    udtProject& project_;
    ConstantsTable& constants_;
    StatusFile& status_;
    ProgressView& progress_;
    const ParserFactory& makeParser_;
};

// True when the constants ask for cross references: ITEM is exactly "Item".
bool WantsCrossReferences(const ConstantsTable& constants);

}  // namespace ksvb5p
