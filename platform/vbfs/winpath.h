// Windows-style paths on a case-sensitive file system. Project and tool-set files name their files the way
// Windows wrote them: backslashes, drive letters, any letter case. These helpers find the real file on Linux.
// Their paths are suite text (Windows-1252), named in UTF-8 only at the call to the system (vbfs/native_path.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vbfs {

// Turns backslashes into slashes and drops a drive letter ("C:"); keeps the
// rest as written. "..\\Forms\\FRMMAIN.FRM" -> "../Forms/FRMMAIN.FRM".
std::string toPosixSeparators(std::string_view windowsPath);

// Resolves a path as written in a project or tool-set file against `baseDir`.
// An absolute path (leading separator, or a drive letter followed by one) is
// taken from the root; a relative one from baseDir. Each component that does
// not exist with its exact case is matched without case among the entries of
// its folder. Returns the existing path, or nullopt when some component has no
// match.
std::optional<std::string> resolveCaseInsensitive(std::string_view writtenPath, std::string_view baseDir);

// Like resolveCaseInsensitive, but when nothing exists returns the path
// joined as written (with separators converted), so that error messages and
// new files get a sensible name.
std::string resolveOrJoin(std::string_view writtenPath, std::string_view baseDir);

bool fileExists(const std::string& path);
bool dirExists(const std::string& path);
// Whether both paths name one existing file (its device and number), however
// each is written: "a/../a/x.kst", "./x.kst" and the path from the root are
// one file, and so are a link and what it links to.
bool sameFile(const std::string& a, const std::string& b);

// Reads a whole file as bytes. nullopt when it cannot be opened or read, or
// is no regular file (a named pipe is never waited on); with `most`, also
// when it holds more than that many bytes.
std::optional<std::string> readFile(const std::string& path);
std::optional<std::string> readFile(const std::string& path, std::size_t most);

// The separators of a path as the suite's files write it: a backslash, or a
// slash as this system writes it.
constexpr bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

// The path without the separators it ends with, but a root keeps its one
// ("/", "\", "C:\" stay as they are; plain "C:" would mean the drive's
// current folder): "C:\Tools\\" -> "C:\Tools", "///" -> "/".
std::string withoutTrailingSeparators(std::string_view path);
// The path with a separator at its end unless it ends with one already: a
// slash where it holds slashes and no backslash, else a backslash (so ""
// gives "\").
std::string withTrailingSeparator(std::string_view path);

// Folder part of a path, without the trailing separator ("" for a bare name).
std::string directoryOf(std::string_view path);
// Last component of a path, either separator.
std::string fileNameOf(std::string_view path);
// File name without its last extension.
std::string baseNameOf(std::string_view path);

// The path from the root (suite text): a relative one taken from the
// current folder, "." and ".." folded away by name (links are not
// followed). "" stays "".
std::string absolutePath(std::string_view path);

}  // namespace vbfs
