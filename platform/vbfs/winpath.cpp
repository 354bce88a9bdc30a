/*
 * Implements the Windows-path helpers over POSIX calls. A written path first loses its drive and
 * gets slashes. Resolution then tries it as it stands, and only after that walks it component by
 * component, scanning a folder case-blind where an exact name fails. Paths stay suite text and
 * pass through nativePath only at each system call.
 */
#include "vbfs/winpath.h"

#include "vbfs/native_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

namespace vbfs {
namespace {

// An ASCII letter and a colon only; no separator must follow, so C:file.txt counts too.
bool hasDrive(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// Empty components are dropped, so leading, doubled or trailing slashes leave none: "/a//b/" gives
// a and b.
std::vector<std::string> splitComponents(std::string_view posix) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : posix) {
        if (c == '/') {
            if (!cur.empty()) parts.push_back(std::move(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) parts.push_back(std::move(cur));
    return parts;
}

// Any kind of entry counts, a folder as much as a file.
bool exists(const std::string& p) {
    struct stat st;
    return ::stat(nativePath(p).c_str(), &st) == 0;
}

// Finds the entry of `dir` whose name equals `name` without regard to case.
std::optional<std::string> matchInDir(const std::string& dir, const std::string& name) {
    // An empty folder means the current one. The first matching entry in readdir's order wins. A
    // folder that cannot be opened, such as a file on the way, gives nullopt.
    DIR* d = ::opendir(nativePath(dir.empty() ? "." : dir).c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(d)) {
        std::string entry = suiteTextFromNative(e->d_name);
        if (sameNameWithoutCase(entry, name)) {
            found = std::move(entry);
            break;
        }
    }
    ::closedir(d);
    return found;
}

// No doubled slash after a root: "/" and "x" give "/x".
std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

}  // namespace

std::string toPosixSeparators(std::string_view windowsPath) {
    std::string_view p = windowsPath;
    if (hasDrive(p)) p.remove_prefix(2);
    std::string out(p);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::optional<std::string> resolveCaseInsensitive(std::string_view writtenPath, std::string_view baseDir) {
    std::string posix = toPosixSeparators(writtenPath);
    if (posix.empty()) return std::nullopt;
    bool absolute = posix.front() == '/';
    std::string cur = absolute ? "/" : std::string(baseDir.empty() ? "." : baseDir);
    std::string exact = absolute ? posix : joinPath(cur, posix);
    // A path that exists as written is returned as joined, without the walk or any folder scan.
    if (exists(exact)) return exact;
    for (const std::string& comp : splitComponents(posix)) {
        // "." and ".." are appended unchecked and kept in the result, so ..\Forms\x from src
        // yields src + "/../Forms/x".
        if (comp == "." || comp == "..") {
            cur = joinPath(cur, comp);
            continue;
        }
        std::string direct = joinPath(cur, comp);
        if (exists(direct)) {
            cur = direct;
            continue;
        }
        auto m = matchInDir(cur, comp);
        // One component with no match, exact or case-blind, ends the whole resolution.
        if (!m) return std::nullopt;
        cur = joinPath(cur, *m);
    }
    return cur;
}

std::string resolveOrJoin(std::string_view writtenPath, std::string_view baseDir) {
    if (auto r = resolveCaseInsensitive(writtenPath, baseDir)) return *r;
    std::string posix = toPosixSeparators(writtenPath);
    // A leading slash left after a dropped drive stands from the root: D:\New\File.bas gives
    // "/New/File.bas".
    if (!posix.empty() && posix.front() == '/') return posix;
    return joinPath(std::string(baseDir.empty() ? "." : baseDir), posix);
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(nativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool dirExists(const std::string& path) {
    struct stat st;
    return ::stat(nativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Both paths must stat; if either is missing the answer is false.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    return ::stat(nativePath(a).c_str(), &first) == 0 && ::stat(nativePath(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string withoutTrailingSeparators(std::string_view path) {
    std::string_view trimmed = path;
    while (!trimmed.empty() && isPathSeparator(trimmed.back())) trimmed.remove_suffix(1);
    if (trimmed.size() == path.size()) return std::string(path);
    // The path is only separators, so its first one stays as the root: "///" gives "/".
    if (trimmed.empty()) return std::string(1, path.front());
    if (trimmed.size() == 2 && hasDrive(trimmed)) return std::string(path.substr(0, 3));
    return std::string(trimmed);
}

std::string withTrailingSeparator(std::string_view path) {
    std::string out(path);
    if (!out.empty() && isPathSeparator(out.back())) return out;
    // A slash only when the path has one and no backslash, so ../mixed\dir gets a backslash.
    const bool slashes = out.find('/') != std::string::npos && out.find('\\') == std::string::npos;
    out.push_back(slashes ? '/' : '\\');
    return out;
}

std::string directoryOf(std::string_view path) {
    auto pos = path.find_last_of("/\\");
    if (pos == std::string_view::npos) return "";
    // A separator at the start gives "/" whichever kind it is. A drive keeps no separator.
    if (pos == 0) return "/";
    return std::string(path.substr(0, pos));
}

std::string fileNameOf(std::string_view path) {
    auto pos = path.find_last_of("/\\");
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string baseNameOf(std::string_view path) {
    std::string name = fileNameOf(path);
    auto dot = name.find_last_of('.');
    // A dot at the start marks a hidden name, not an extension.
    if (dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

std::string absolutePath(std::string_view path) {
    if (path.empty()) return {};
    // Suite text throughout: the current folder is the system's name.
    std::filesystem::path full{std::string(path)};
    if (full.is_relative()) {
        std::error_code error;
        const std::filesystem::path here = std::filesystem::current_path(error);
        // If the current folder cannot be found, the path comes back as given.
        if (error) return std::string(path);
        full = std::filesystem::path(suiteText(here)) / full;
    }
    std::string out = full.lexically_normal().string();
    // A folder's trailing separator is no part of a file's path.
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

}  // namespace vbfs
