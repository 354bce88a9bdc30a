// The version report utility's own name and version, as its window, About
// box and the list files it writes carry them.
#pragma once

#include <cstdint>

namespace tarrow {

inline constexpr const char* kAppTitle = "Tarrow Report";
inline constexpr const char* kExeName = "TarrowReport32";
inline constexpr const char* kProductName = "VB Halvornex Tarrow";
inline constexpr const char* kLegalCopyright = "Copyright \xA9 VB Halvornex";  // suite text
inline constexpr int16_t kAppMajor = 1;
inline constexpr int16_t kAppMinor = 0;
inline constexpr int16_t kAppRevision = 0;
inline constexpr const char* kHelpFile = "TARROWREPORT.HLP";
// Window positions live under this application name ("for" in lower case;
// the store compares names without case).
inline constexpr const char* kPositionApp = "VB Halvornex for VB5";

}  // namespace tarrow
