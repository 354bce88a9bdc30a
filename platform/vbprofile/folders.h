// Where the per-user settings and the private profile files live on Linux.
//   settings store:  $XDG_CONFIG_HOME/halvornex/<application>.ini
//                    ($XDG_CONFIG_HOME defaults to ~/.config)
//   Windows folder:  $HALVORNEX_WINDOWS_DIR, else $XDG_CONFIG_HOME/halvornex/windows
// The Windows folder is where a profile file named without a folder lives,
// as on Windows; the IDE's add-in list "vbaddin.ini" is such a file.
//
// A user with no home folder (no HOME and no entry in the password file, as
// in a container started with a bare user id) has no folder for settings
// unless $XDG_CONFIG_HOME names one that is the user's own (a folder, not a
// link, owned by the user and writable by nobody else): never a shared
// folder such as /tmp, where another user could leave settings to be read.
// The settings are then kept in memory for the session, and standard error
// says so once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace profile {

// The folders; nullopt when the settings are kept in memory.
std::optional<std::string> settingsFolder();
std::optional<std::string> windowsFolder();

// The file in `folder` whose name equals `fileName` without regard to letter
// case, else folder/fileName as given.
std::string fileInFolder(const std::string& folder, const std::string& fileName);

// The bytes of a profile file: "" when it does not exist, nullopt when it
// exists but cannot be read, so that a write never replaces a file whose
// contents were not seen.
std::optional<std::string> readProfileText(const std::string& path);

// A file of the settings folder (`windows` false) or of the Windows folder
// (true) by its name: read and written there, or in memory when there is no
// such folder. Reading is as readProfileText; writing makes the folder.
std::optional<std::string> readFolderFile(bool windows, std::string_view fileName);
bool writeFolderFile(bool windows, std::string_view fileName, const std::string& text);
bool folderFileExists(bool windows, std::string_view fileName);

}  // namespace profile
