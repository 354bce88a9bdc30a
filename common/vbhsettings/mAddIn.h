// mAddIn: the add-in's line in the IDE's add-in list "vbaddin.ini", section
// "Add-Ins32": ProgID=1 makes the IDE load the add-in when it starts, 0 lists
// it without loading it. The file is named without a folder, so it lives in
// the Windows folder: profile::windowsFolder(), which is
// $HALVORNEX_WINDOWS_DIR when set (point it at the IDE's own folder), else
// $XDG_CONFIG_HOME/halvornex/windows.
#pragma once

#include <cstdint>
#include <string_view>

namespace mAddIn {

inline constexpr const char* kAddinListFile = "vbaddin.ini";
inline constexpr const char* kAddinListSection = "Add-Ins32";
inline constexpr const char* kOwnProgID = "VBHalvornex5.Connect";

// Writes ProgID = the decimal text of value; the rest of the file is kept.
// The result is not looked at by the add-in, but is returned for callers that
// care.
bool AddToAddinIni(std::string_view progID, int32_t value);

}  // namespace mAddIn
