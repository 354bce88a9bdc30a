// Utility: path-text helpers shared by the add-in, the tool set manager and
// the template library. They work on Windows paths ("C:\dir\") as written in
// the suite's files and settings, and on Linux paths alike: "/" counts as a
// separator wherever "\" does, and a separator is added in the style the path
// already uses ("\" unless the path holds only "/").
#pragma once

#include <string>
#include <string_view>

namespace Utility {

// Path with blanks at both ends removed and a separator appended unless it
// already ends with one (vbfs::withTrailingSeparator); an empty or blank
// path gives "\".
std::string AddTrailingBackslash(std::string_view path);
// True when at least one regular file matches the path; the file name may
// hold the wildcards "*" and "?". Folder and file names are matched without
// regard to letter case, and a Windows path is read as vbfs reads it.
bool FileExists(std::string_view path);
// The text up to and including the last separator or ":"; "" when there is
// neither.
std::string DirectoryPart(std::string_view path);
// The Windows folder on this system (profile::windowsFolder(), where
// "vbaddin.ini" lives), ending with a separator.
std::string WindowsDirectory();

}  // namespace Utility
