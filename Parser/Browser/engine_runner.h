// Runs the parser engine program once and waits for its end.
#pragma once

#include <optional>
#include <string>

#include "vbfs/native_path.h"

namespace ksVBParse {

// The engine program in the program folder; none when that folder is unknown.
std::optional<vbfs::NativePath> defaultEnginePath();

struct EngineRun {
    bool ok = false;    // started and ended on its own
    std::string error;  // why not, when !ok
};

// Starts `enginePath` with the one argument "<input>|<constants file>" (no
// shell, no quoting) and waits without a time-out until it ends. A program
// that cannot start, crashes, is killed or ends with a status other than 0
// (the engine's only one) is a failure with a clear text.
// The input and constants paths are suite text, as the engine reads its
// argument.
EngineRun runEngine(const vbfs::NativePath& enginePath, const std::string& inputPath, const std::string& constantsPath);

// The status file the engine leaves in the folder of its constants file
// when a run fails ("PSTATUS.DAT", found without regard to letter case).
inline constexpr const char* kStatusFile = "PSTATUS.DAT";

// The error a run reports through the status file in `folder`: the file's
// text as the engine wrote it, or, for a file that cannot be read or holds
// no text, a message that names it; nullopt where the run left none.
std::optional<std::string> engineStatus(const std::string& folder);

}  // namespace ksVBParse
