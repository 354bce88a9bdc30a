#!/usr/bin/env bash
# Suite text (Windows-1252) meets Qt's text only through vbrt::fromCp1252 and
# vbrt::toCp1252, and the system's UTF-8 names only through fs/native_path.h.
# Fails on any other crossing in the product's code: Qt's own conversions
# to and from std::string, UTF-8, the locale's encoding or Latin-1, QFile's
# name encoding, and tr() of anything but a literal (it reads a char string
# as UTF-8; the build refuses the other implicit conversions). Tests may use
# them to build what they check.
# Usage: tools/check_text_boundary.sh [ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

pattern='fromStdString|toStdString|fromUtf8|toUtf8|fromLocal8Bit|toLocal8Bit|fromLatin1|toLatin1|encodeName|decodeName|qPrintable|qUtf8Printable'
pattern+='|\btr\([[:space:]]*[^"[:space:])]'
# The two files that are the boundary.
boundary='^(platform/vbrt/cp1252\.cpp|platform/fs/native_path\.cpp):'

found=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
        grep -Ev '(^|/)(tests|fuzz)/|^build' |
        xargs -r grep -nE "$pattern" /dev/null |
        grep -Ev "$boundary" |
        grep -Ev ':[0-9]+:\s*//' || true)
if [ -n "$found" ]; then
    echo "Text crosses to Qt or the file system outside vbrt/cp1252 and fs/native_path:" >&2
    echo "$found" >&2
    echo "Use vbrt::fromCp1252/toCp1252 for Qt text and vbfs::nativePath/suiteText for file names." >&2
    exit 1
fi
echo "text boundary: no crossing outside the boundary files"
