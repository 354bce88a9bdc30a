/*
 * Locates the settings folder and the Windows folder from the environment and the password file,
 * on every call. Profile files in those folders are read, written and tested by a name matched
 * without letter case. When no folder exists, the files live instead in one process-wide map
 * guarded by a mutex, keyed by store and lower-cased name, so reads, writes and existence checks
 * stay consistent for the session.
 */
#include "vbprofile/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "vbfs/atomic_file.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"
#include "vbrt/textcase.h"

namespace profile {
namespace {

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable and an empty one both give "", which callers treat as unset.
    return v ? vbfs::suiteTextFromNative(v) : std::string();
}

// $HOME, else the password file's entry; none without either.
std::optional<std::string> homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    // A password entry whose folder is empty counts as none.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return vbfs::suiteTextFromNative(pw->pw_dir);
    return std::nullopt;
}

// A folder of this user's own: not a link, owned by the user, writable by
// nobody else.
bool ownFolder(const std::string& path) {
    // lstat makes a symbolic link fail S_ISDIR; ownership is compared with the effective user id.
    struct stat st {};
    return ::lstat(vbfs::nativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

void sayKeptInMemory() {
    // The message is written once per process, even when several threads reach it.
    static std::once_flag said;
    std::call_once(
        said, [] { std::fputs("This user has no home folder: settings are kept for this session only.\n", stderr); });
}

// The files kept in memory, by folder and name without letter case.
std::map<std::string, std::string>& memoryFiles() {
    static std::map<std::string, std::string> files;
    return files;
}
std::mutex& memoryLock() {
    static std::mutex lock;
    return lock;
}
std::string memoryKey(bool windows, std::string_view fileName) {
    // The store prefix keeps a settings file and a Windows file of the same name apart, and
    // lower-casing lets "VBAddin.ini" and "vbaddin.ini" share one entry.
    return (windows ? "windows/" : "settings/") + vbrt::LCase(fileName);
}

}  // namespace

std::optional<std::string> settingsFolder() {
    const std::optional<std::string> home = homeFolder();
    std::string base = environment("XDG_CONFIG_HOME");
    // XDG rules: a relative XDG_CONFIG_HOME is ignored. Without a home
    // folder, one that is not the user's own is ignored too.
    if (!base.empty() && base.front() == '/' && (home || ownFolder(base))) return base + "/halvornex";
    if (home) return *home + "/.config/halvornex";
    sayKeptInMemory();
    return std::nullopt;
}

std::optional<std::string> windowsFolder() {
    std::string dir = environment("HALVORNEX_WINDOWS_DIR");
    // The override is taken as given, without the ownership check.
    if (!dir.empty()) return dir;
    const std::optional<std::string> settings = settingsFolder();
    // Without a settings folder, Windows files are kept in memory too.
    if (!settings) return std::nullopt;
    return *settings + "/windows";
}

std::string fileInFolder(const std::string& folder, const std::string& fileName) {
    std::error_code ec;
    // Constructed with ec, a missing folder gives an empty range instead of an exception; the
    // first match in directory order wins.
    for (const auto& entry : std::filesystem::directory_iterator(vbfs::nativePath(folder).fsPath(), ec)) {
        std::string name = vbfs::suiteText(entry.path().filename());
        if (vbrt::equalsNoCase(name, fileName)) return folder + "/" + name;
    }
    // No match: the name is used as given, which is how a new file is named.
    return folder + "/" + fileName;
}

std::optional<std::string> readProfileText(const std::string& path) {
    if (auto text = vbfs::readFile(path)) return text;
    std::error_code ec;
    // Missing, with no error while checking, counts as empty; an existing file that cannot be
    // read, or a failed check, gives nullopt.
    if (!std::filesystem::exists(vbfs::nativePath(path).fsPath(), ec) && !ec) return std::string();
    return std::nullopt;
}

std::optional<std::string> readFolderFile(bool windows, std::string_view fileName) {
    if (const auto folder = windows ? windowsFolder() : settingsFolder())
        return readProfileText(fileInFolder(*folder, std::string(fileName)));
    std::lock_guard<std::mutex> hold(memoryLock());
    const auto it = memoryFiles().find(memoryKey(windows, fileName));
    // A name never written reads as "", like a missing file.
    return it == memoryFiles().end() ? std::string() : it->second;
}

bool writeFolderFile(bool windows, std::string_view fileName, const std::string& text) {
    if (const auto folder = windows ? windowsFolder() : settingsFolder()) {
        std::error_code ec;
        // Errors from making the folder are not returned; the result is that of the write.
        std::filesystem::create_directories(vbfs::nativePath(*folder).fsPath(), ec);
        return vbfs::writeFileAtomically(fileInFolder(*folder, std::string(fileName)), text);
    }
    std::lock_guard<std::mutex> hold(memoryLock());
    memoryFiles()[memoryKey(windows, fileName)] = text;
    return true;
}

bool folderFileExists(bool windows, std::string_view fileName) {
    if (const auto folder = windows ? windowsFolder() : settingsFolder())
        return vbfs::fileExists(fileInFolder(*folder, std::string(fileName)));
    std::lock_guard<std::mutex> hold(memoryLock());
    return memoryFiles().count(memoryKey(windows, fileName)) != 0;
}

}  // namespace profile
