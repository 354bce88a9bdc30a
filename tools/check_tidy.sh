#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the product code, tests left out, with
# the compile commands of a configured build (default build/). Fails on any
# finding, in the files or in the project's own headers they include. One
# version checks (Debian 12's, 14), as another finds other things.
#   tools/check_tidy.sh [build folder] [file...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
[ -f "$build/compile_commands.json" ] || { echo "no compile commands in $build: configure it first" >&2; exit 1; }
if [ $# -gt 0 ]; then files=("$@"); else
  mapfile -t files < <(cd "$root" && git ls-files '*.cpp' | grep -v -E '(^|/)(tests|fuzz|bench)/|^tools/' | sed "s|^|$root/|")
fi
# The compile commands are GCC's: its link-time optimisation flags mean
# nothing to clang and are not findings.
run-clang-tidy-14 -clang-tidy-binary clang-tidy-14 -quiet -p "$build" -extra-arg=-Wno-ignored-optimization-argument -j "$(nproc)" "${files[@]}" > "$build/tidy.log" 2>&1 || {
  sed "s/\x1b\[[0-9;]*m//g" "$build/tidy.log" | grep -E "warning:|error:" | sort -u >&2
  echo "clang-tidy found the above (full output in $build/tidy.log)" >&2
  exit 1
}
echo "tidy: ${#files[@]} files clean"
