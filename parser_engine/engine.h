// One run of the engine, from its command line to the parse-data file or the
// error-status file: start-up (command line, constants, project file), the
// parse of every source file under the progress view, the records written,
// and the cross-reference pass when the constants ask for it. The run never
// fails in any other way: what the caller must learn is in the status file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "parser_engine/module_parser.h"
#include "parser_engine/progress.h"

namespace ksvb5p {

struct EngineServices {
    ParserFactory makeParser;
    ProgressView* progress = nullptr;  // null: no window
    // Shown when the status file itself cannot be written.
    std::function<void(const std::string&)> notice;
    // The process ends right after the run: the model is left for the end of
    // the process to reclaim instead of being taken apart object by object.
    bool processEndsAfterRun = false;
};

// What a run did, for the program's own use and for tests.
struct RunOutcome {
    int status = 0;          // the last status message written, 0 for none
    std::string outputPath;  // the parse-data file written, "" for none
    bool canceled = false;
    int syntaxErrors = 0;
};

RunOutcome RunEngine(std::string_view commandLine, const EngineServices& services);

// The program's exit status: 0 after a run that wrote its parse data (or was
// cancelled), kExitFailureReported after one that could not (the project
// could not be read, ...), whose reason is in the error-status file.
inline constexpr int kExitFailureReported = 1;
int ExitStatusOf(const RunOutcome& outcome);

}  // namespace ksvb5p
