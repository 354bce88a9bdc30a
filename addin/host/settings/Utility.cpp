#include "Utility.h"

#include <filesystem>

#include "fs/winpath.h"
#include "profile/folders.h"
#include "vbrt/like.h"

namespace Utility {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A DOS file pattern as a Like pattern: "[" and "#" are plain characters in
// file names.
std::string likePattern(std::string_view filePattern) {
    std::string out;
    for (char c : filePattern) {
        if (c == '[' || c == '#') out += std::string("[") + c + "]";
        else out.push_back(c);
    }
    return out;
}

bool matchesFilePattern(const std::string& name, std::string_view filePattern) {
    std::string pattern = likePattern(filePattern);
    if (vbrt::Like(name, pattern, vbrt::CompareMode::Text)) return true;
    // "*.*" and "name.*" also match names without an extension, as on DOS.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
        return vbrt::Like(name, pattern.substr(0, pattern.size() - 2), vbrt::CompareMode::Text);
    return false;
}

}  // namespace

std::string StripTrailingBackslash(std::string_view path) {
    if (!path.empty() && isSeparator(path.back())) path.remove_suffix(1);
    return std::string(path);
}

std::string AddTrailingBackslash(std::string_view path) {
    while (!path.empty() && path.front() == ' ') path.remove_prefix(1);
    while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
    std::string out(path);
    if (!out.empty() && isSeparator(out.back())) return out;
    bool posix = out.find('/') != std::string::npos && out.find('\\') == std::string::npos;
    out.push_back(posix ? '/' : '\\');
    return out;
}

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
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (matchesFilePattern(entry.path().filename().string(), filePattern)) return true;
    }
    return false;
}

std::string DirectoryPart(std::string_view path) {
    std::size_t at = path.find_last_of("\\/:");
    if (at == std::string_view::npos) return "";
    return std::string(path.substr(0, at + 1));
}

std::string WindowsDirectory() { return AddTrailingBackslash(profile::windowsFolder()); }

}  // namespace Utility
