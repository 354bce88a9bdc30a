// Private profile files with the Windows profile calls' behaviour, for the
// IDE's add-in list "vbaddin.ini" and its like. A file named without a folder
// lives in windowsFolder() (folders.h) and is found there without regard to
// letter case. Writing changes only the key's own line, or adds the key at
// the end of its section, or the section at the end of the file; every other
// line stays byte for byte, CR LF or not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace profile {

// The value with blanks around it and one pair of enclosing quotes removed,
// or `defaultValue` when the file, section or key is missing.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::string_view fileName);
// False when a name is empty, when a name or the value would not stay one
// line of the file (a line break, "]" in the section, "=" in the key, a key
// that reads as a section or a comment), or when the file cannot be written;
// the file is then unchanged. A new file gets CR LF line ends.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view fileName);

// Where a profile file name leads: into windowsFolder() when it has no
// folder; none when that folder is kept in memory (folders.h).
std::optional<std::string> profileFilePath(std::string_view fileName);
// A profile file's bytes ("" when there is none, nullopt when it cannot be
// read) and whether it exists, wherever it is kept.
std::optional<std::string> readPrivateProfileText(std::string_view fileName);
bool privateProfileExists(std::string_view fileName);

}  // namespace profile
