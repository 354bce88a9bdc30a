// Where the per-user settings and the private profile files live on Linux.
//   settings store:  $XDG_CONFIG_HOME/halvornex/<application>.ini
//                    ($XDG_CONFIG_HOME defaults to ~/.config)
//   Windows folder:  $HALVORNEX_WINDOWS_DIR, else $XDG_CONFIG_HOME/halvornex/windows
// The Windows folder is where a profile file named without a folder lives,
// as on Windows; the IDE's add-in list "vbaddin.ini" is such a file.
#pragma once

#include <optional>
#include <string>

namespace profile {

std::string settingsFolder();
std::string windowsFolder();

// The file in `folder` whose name equals `fileName` without regard to letter
// case, else folder/fileName as given.
std::string fileInFolder(const std::string& folder, const std::string& fileName);

// The bytes of a profile file: "" when it does not exist, nullopt when it
// exists but cannot be read, so that a write never replaces a file whose
// contents were not seen.
std::optional<std::string> readProfileText(const std::string& path);

}  // namespace profile
