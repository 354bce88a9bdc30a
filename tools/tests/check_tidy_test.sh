#!/usr/bin/env bash
# tools/check_tidy.sh with the repository's .clang-tidy reports a fault in an
# inline function of one of the project's own headers, naming the header, and
# passes the same file when the header is sound.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/platform/demo" "$work/build"
cp "$repo/.clang-tidy" "$work/"
cat > "$work/platform/demo/use.cpp" <<'CPP'
#include "demo/moved.h"
int lengthTwice(std::string s) { return keepAndMeasure(std::move(s)); }
CPP
cat > "$work/build/compile_commands.json" <<JSON
[{"directory": "$work/build", "file": "$work/platform/demo/use.cpp",
  "command": "clang++ -std=c++20 -I$work/platform -c $work/platform/demo/use.cpp"}]
JSON
header() {
    cat > "$work/platform/demo/moved.h" <<CPP
#pragma once
#include <string>
#include <utility>
inline std::string kept;
inline int keepAndMeasure(std::string s) {
    kept = std::move(s);
    return static_cast<int>($1.size());
}
CPP
}
status=0
header s
if out=$("$repo/tools/check_tidy.sh" "$work/build" "$work/platform/demo/use.cpp" 2>&1); then
    echo "FAIL: a value read after it was moved from, in a header's inline function, passed"
    status=1
elif ! grep -q "moved.h:7:.*bugprone-use-after-move" <<<"$out"; then
    echo "FAIL: the fault was reported without naming the header's line: $out"
    status=1
fi
header kept
"$repo/tools/check_tidy.sh" "$work/build" "$work/platform/demo/use.cpp" > /dev/null 2>&1 ||
    { echo "FAIL: the sound header was refused"; status=1; }
[ $status = 0 ] && echo "check_tidy: a fault in a header's inline function is reported"
exit $status
