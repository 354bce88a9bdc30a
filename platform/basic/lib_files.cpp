// File numbers and the file system in the run-time library: FreeFile, EOF,
// LOF, Loc, FileLen, FileDateTime, Dir, Kill, FileCopy, MkDir, RmDir, CurDir,
// ChDir, GetAttr.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "basic/builtin_args.h"
#include "basic/builtins.h"
#include "basic/dates.h"
#include "vbfs/atomic_file.h"
#include "vbfs/file_pattern.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"

namespace basic {

using automation::raise;
namespace stdfs = std::filesystem;

namespace {

constexpr int kAttrDirectory = 16;

Variant fnFreeFile(Interp& in, BuiltinArgs&) { return Variant(static_cast<int16_t>(in.files().freeFile())); }
Variant fnEOF(Interp& in, BuiltinArgs& a) { return Variant(in.files().eof(longArg(a, 0))); }
Variant fnLOF(Interp& in, BuiltinArgs& a) { return Variant(static_cast<int32_t>(in.files().length(longArg(a, 0)))); }
Variant fnLoc(Interp& in, BuiltinArgs& a) {
    return Variant(static_cast<int32_t>(in.files().position(longArg(a, 0)) - 1));
}

std::string existing(BuiltinArgs& a, int i) {
    std::string path = hostPath(textArg(a, i));
    if (!vbfs::fileExists(path) && !vbfs::dirExists(path)) raise(53);
    return path;
}

Variant fnFileLen(Interp&, BuiltinArgs& a) {
    struct stat st {};
    if (stat(vbfs::nativePath(existing(a, 0)).c_str(), &st) != 0) raise(53);
    return Variant(static_cast<int32_t>(st.st_size));
}

Variant fnFileDateTime(Interp&, BuiltinArgs& a) {
    struct stat st {};
    if (stat(vbfs::nativePath(existing(a, 0)).c_str(), &st) != 0) raise(53);
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    return Variant::date(dateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
                         timeSerial(local.tm_hour, local.tm_min, local.tm_sec));
}

Variant fnGetAttr(Interp&, BuiltinArgs& a) {
    std::string path = existing(a, 0);
    int attr = vbfs::dirExists(path) ? kAttrDirectory : 0;
    if (access(vbfs::nativePath(path).c_str(), W_OK) != 0) attr |= 1;
    if (vbfs::fileNameOf(path).rfind('.', 0) == 0) attr |= 2;
    return Variant(static_cast<int16_t>(attr));
}

// Names in a folder that match a pattern written with * and ?, without case.
std::vector<std::string> matches(const std::string& written, int attributes, std::string& folder) {
    std::string posix = vbfs::toPosixSeparators(written);
    std::string dir = vbfs::directoryOf(posix);
    std::string pattern = vbfs::fileNameOf(posix);
    if (dir.empty() && !posix.empty() && posix[0] == '/') dir = "/";
    folder = dir.empty() ? "" : hostPath(dir);
    std::vector<std::string> out;
    std::error_code ec;
    std::string scan = folder.empty() ? "." : folder;
    if (pattern.empty()) pattern = "*";
    for (const auto& entry : stdfs::directory_iterator(vbfs::nativePath(scan).fsPath(), ec)) {
        std::string name = vbfs::suiteText(entry.path().filename());
        bool isDir = entry.is_directory(ec);
        if (isDir && !(attributes & kAttrDirectory)) continue;
        if (vbfs::matchesFilePattern(name, pattern)) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

Variant fnDir(Interp& in, BuiltinArgs& a) {
    if (a.has(0)) {
        std::string written = textArg(a, 0);
        int attributes = optLong(a, 1, 0);
        in.dirResults.clear();
        in.dirNext = 0;
        if (!vbfs::hasWildcards(vbfs::fileNameOf(vbfs::toPosixSeparators(written)))) {
            hostPath(written);  // raises 75 outside the confinement folder, as for every path
            auto found = vbfs::resolveCaseInsensitive(written, ".");
            if (found && (vbfs::fileExists(*found) || ((attributes & kAttrDirectory) && vbfs::dirExists(*found))))
                in.dirResults.push_back(vbfs::fileNameOf(*found));
        } else {
            std::string folder;
            in.dirResults = matches(written, attributes, folder);
        }
    } else if (in.dirResults.empty() && in.dirNext == 0) {
        raise(5);
    }
    if (in.dirNext >= in.dirResults.size()) return Variant(std::string());
    return Variant(in.dirResults[in.dirNext++]);
}

Variant fnKill(Interp&, BuiltinArgs& a) {
    std::string written = textArg(a, 0);
    if (!vbfs::hasWildcards(vbfs::fileNameOf(vbfs::toPosixSeparators(written)))) {
        std::string path = hostPath(written);
        if (!vbfs::fileExists(path)) raise(53);
        if (std::remove(vbfs::nativePath(path).c_str()) != 0) raise(75);
        return Variant();
    }
    std::string folder;
    auto names = matches(written, 0, folder);
    if (names.empty()) raise(53);
    for (const std::string& n : names)
        if (std::remove(vbfs::nativePath((folder.empty() ? "" : folder + "/") + n).c_str()) != 0) raise(75);
    return Variant();
}

Variant fnFileCopy(Interp&, BuiltinArgs& a) {
    std::string from = hostPath(textArg(a, 0));
    std::string to = hostPath(textArg(a, 1));
    if (!vbfs::fileExists(from)) raise(53);
    // A save of the copy: a new one gets the source's mode less the umask,
    // an existing one keeps its own.
    std::string error;
    if (!vbfs::copyFile(from, to, &error)) raise(75, "", "Path/File access error: " + error);
    return Variant();
}

Variant fnMkDir(Interp&, BuiltinArgs& a) {
    std::string path = hostPath(textArg(a, 0));
    if (mkdir(vbfs::nativePath(path).c_str(), 0777) != 0) raise(75);
    return Variant();
}

Variant fnRmDir(Interp&, BuiltinArgs& a) {
    std::string path = hostPath(textArg(a, 0));
    if (!vbfs::dirExists(path)) raise(76);
    if (rmdir(vbfs::nativePath(path).c_str()) != 0) raise(75);
    return Variant();
}

Variant fnCurDir(Interp&, BuiltinArgs&) {
    char buf[4096];
    return Variant(vbfs::suiteTextFromNative(getcwd(buf, sizeof buf) ? buf : ""));
}

Variant fnChDir(Interp&, BuiltinArgs& a) {
    std::string path = hostPath(textArg(a, 0));
    if (!vbfs::dirExists(path)) raise(76);
    if (chdir(vbfs::nativePath(path).c_str()) != 0) raise(75);
    return Variant();
}

Variant fnInput(Interp& in, BuiltinArgs& a) {
    int32_t n = longArg(a, 0);
    if (n < 0) raise(5);
    return Variant(in.files().readChars(longArg(a, 1), static_cast<std::size_t>(n)));
}

Variant fnSeek(Interp& in, BuiltinArgs& a) { return Variant(static_cast<int32_t>(in.files().position(longArg(a, 0)))); }

// FileAttr(n, 1): the mode a file is open in (Input 1, Output 2, Random 4,
// Append 8, Binary 32).
Variant fnFileAttr(Interp& in, BuiltinArgs& a) {
    int32_t number = longArg(a, 0);
    if (optLong(a, 1, 1) != 1) raise(5);
    static const int32_t codes[] = {1, 2, 8, 32, 4};
    return Variant(codes[static_cast<int>(in.files().mode(number))]);
}

// Only read-only has a meaning here: it takes away the write permission.
Variant fnSetAttr(Interp&, BuiltinArgs& a) {
    std::string path = hostPath(textArg(a, 0));
    int32_t attributes = longArg(a, 1);
    struct stat st {};
    if (stat(vbfs::nativePath(path).c_str(), &st) != 0) raise(53);
    mode_t mode = st.st_mode & 07777;
    mode = (attributes & 1) ? mode & ~static_cast<mode_t>(0222) : mode | S_IWUSR;
    if (chmod(vbfs::nativePath(path).c_str(), mode) != 0) raise(75);
    return Variant();
}

// There are no drive letters here: any drive is the one there is.
Variant fnChDrive(Interp&, BuiltinArgs&) { return Variant(); }

Variant fnReset(Interp& in, BuiltinArgs&) {
    in.files().closeAll();
    return Variant();
}

const BuiltinInfo kTable[] = {
    {"FREEFILE", fnFreeFile, 0, 1}, {"EOF", fnEOF, 1, 1},           {"LOF", fnLOF, 1, 1},
    {"LOC", fnLoc, 1, 1},           {"FILELEN", fnFileLen, 1, 1},   {"FILEDATETIME", fnFileDateTime, 1, 1},
    {"GETATTR", fnGetAttr, 1, 1},   {"DIR", fnDir, 0, 2},           {"KILL", fnKill, 1, 1},
    {"FILECOPY", fnFileCopy, 2, 2}, {"MKDIR", fnMkDir, 1, 1},       {"RMDIR", fnRmDir, 1, 1},
    {"CURDIR", fnCurDir, 0, 1},     {"CHDIR", fnChDir, 1, 1},       {"SEEK", fnSeek, 1, 1},
    {"INPUT", fnInput, 2, 2},       {"FILEATTR", fnFileAttr, 1, 2}, {"RESET", fnReset, 0, 0},
    {"SETATTR", fnSetAttr, 2, 2},   {"CHDRIVE", fnChDrive, 1, 1},
};

}  // namespace

KS_TABLE(fileBuiltins, kTable)

}  // namespace basic
