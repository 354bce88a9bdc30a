/*
 * Path helpers built on plain text work, with vbfs supplying separators, folder lookup without
 * letter case, and wildcard matching; FileExists is the only one that reads the disk.
 */
#include "common/vbhsettings/Utility.h"

#include <filesystem>

#include "vbfs/file_pattern.h"
#include "vbfs/winpath.h"
#include "vbprofile/folders.h"
#include "vbrt/text.h"
#include "vbfs/native_path.h"

namespace Utility {
// Blanks are trimmed before the separator is added, so "  C:\dir  " becomes "C:\dir\".
std::string AddTrailingBackslash(std::string_view path) { return vbfs::withTrailingSeparator(vbrt::trimSpaces(path)); }

// DirectoryPart splits off the folder and what is left is the name pattern. A path ending in a
// separator has no pattern and gives false, and a path with no folder part is searched in the
// current folder ".".
bool FileExists(std::string_view path) {
    if (path.empty()) return false;
    std::string folderPart = DirectoryPart(path);
    std::string_view filePattern = path.substr(folderPart.size());
    if (filePattern.empty()) return false;
    std::string folder = ".";
    if (!folderPart.empty()) {
        auto resolved = vbfs::resolveCaseInsensitive(folderPart, ".");
        if (!resolved) return false;
        folder = *resolved;
    }
    std::error_code ec;
    // A folder that cannot be listed sets ec and gives an empty loop, so the result is false
    // rather than an exception.
    for (const auto& entry : std::filesystem::directory_iterator(vbfs::nativePath(folder).fsPath(), ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (vbfs::matchesFilePattern(vbfs::suiteText(entry.path().filename()), filePattern)) return true;
    }
    return false;
}

std::string DirectoryPart(std::string_view path) {
    std::size_t at = path.find_last_of("\\/:");
    if (at == std::string_view::npos) return "";
    return std::string(path.substr(0, at + 1));
}

std::string WindowsDirectory() { return AddTrailingBackslash(profile::windowsFolder().value_or(std::string())); }

}  // namespace Utility
