#!/usr/bin/env bash
# Suite text (Windows-1252) meets Qt's text only through vbrt::fromCp1252 and
# vbrt::toCp1252, and the system's UTF-8 names only through vbfs/native_path.h.
# Fails on any other crossing in the product's code: Qt's own conversions
# to and from std::string, UTF-8, the locale's encoding or Latin-1, QFile's
# name encoding, and tr() of anything but a literal (it reads a char string
# as UTF-8; the build refuses the other implicit conversions). Tests may use
# them to build what they check.
# The product's calls of the file system (streams, stdio and POSIX calls,
# std::filesystem, the loader) take a NativePath: its bytes written on the
# call itself (nativePath(...), .fsPath(), a NativePath), never a plain
# std::string of suite text; and a name reaches Qt's files and dialogs
# through vbfs::qtName, never as Windows-1252 text. Only vbfs/ itself, where
# names are made, and the developers' programs (tests, fuzz targets, benches,
# tools) may call the system as they like.
# Usage: tools/check_text_boundary.sh [ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

pattern='fromStdString|toStdString|fromUtf8|toUtf8|fromLocal8Bit|toLocal8Bit|fromLatin1|toLatin1|encodeName|decodeName|qPrintable|qUtf8Printable'
pattern+='|\btr\([[:space:]]*[^"[:space:])]'
# The two files that are the boundary.
boundary='^(platform/vbrt/cp1252\.cpp|platform/vbfs/native_path(_qt)?\.cpp):'

found=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
        grep -Ev '(^|/)(tests|fuzz)/|^build' |
        xargs -r grep -nE "$pattern" /dev/null |
        grep -Ev "$boundary" |
        grep -Ev ':[0-9]+:\s*//' || true)
if [ -n "$found" ]; then
    echo "Text crosses to Qt or the file system outside vbrt/cp1252 and vbfs/native_path:" >&2
    echo "$found" >&2
    echo "Use vbrt::fromCp1252/toCp1252 for Qt text and vbfs::nativePath/suiteText for file names." >&2
    exit 1
fi

product=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
          grep -Ev '(^|/)(tests|fuzz)/|^build|^bench/|^tools/|^platform/testsupport/|^platform/vbfs/' || true)
# A call that reaches the file system with a path.
calls='std::(i|o)?fstream\b'
calls+='|(^|[^[:alnum:]_.>:])(std::|::)?(fopen|freopen|stat|lstat|access|chmod|mkdir|rmdir|chdir|unlink|opendir|realpath|truncate|readlink|mkstemp|mkdtemp|dlopen)\('
calls+='|(^|[^[:alnum:]_.>:])(std::|::)(remove|rename|open|creat)\(|(^|[^[:alnum:]_.>:])open\(.*O_(RDONLY|WRONLY|RDWR)'
calls+='|\b(std::filesystem|stdfs|fs)::(exists|is_regular_file|is_directory|is_symlink|is_empty|file_size|last_write_time'
calls+='|remove|remove_all|rename|copy|copy_file|copy_symlink|create_directory|create_directories|create_symlink'
calls+='|create_hard_link|directory_iterator|recursive_directory_iterator|weakly_canonical|canonical|absolute|relative'
calls+='|proximate|status|symlink_status|permissions|resize_file|equivalent|space|read_symlink|hard_link_count)\b'
# What the call is given instead of suite text: a NativePath, or a literal.
native='nativePath\(|\.fsPath\(\)|NativePath|fromNative\(|[[:alnum:]_]\("[^"]*"'
# std::remove over a range is no file call.
range='remove(_if)?\([[:alnum:]_.>-]*begin\(\)'
found=$(echo "$product" | xargs -r grep -nE "$calls" /dev/null | grep -Ev ':[0-9]+:\s*//' |
        grep -Ev "$native" | grep -Ev "$range" || true)
if [ -n "$found" ]; then
    echo "A file-system call is given a plain string, not a NativePath:" >&2
    echo "$found" >&2
    echo "Name the file through vbfs::nativePath (vbfs/native_path.h) on the call." >&2
    exit 1
fi

qtfiles='(QFile|QFileInfo|QDir|QSaveFile|QTemporaryFile|QLockFile|QDirIterator|fromLocalFile|setDirectory|selectFile'
qtfiles+='|setWorkingDirectory)( [[:alnum:]_]+)?[({]\s*(vbrt::)?fromCp1252\('
qtpaths='toCp1252\([^;]*(QDir|QFileInfo|QFile\b|applicationDirPath|applicationFilePath|QStandardPaths|selectedFiles'
qtpaths+='|toLocalFile|canonicalPath|absolutePath|absoluteFilePath|filePath|currentPath|tempPath|rootPath)'
found=$(echo "$product" | xargs -r grep -nE "$qtfiles|$qtpaths" /dev/null | grep -Ev ':[0-9]+:\s*//' || true)
if [ -n "$found" ]; then
    echo "A file name crosses to or from Qt as Windows-1252 text:" >&2
    echo "$found" >&2
    echo "Use vbfs::qtName and vbfs::suiteTextFromQt (vbfs/native_path.h) for names." >&2
    exit 1
fi
echo "text boundary: no crossing outside the boundary files"
