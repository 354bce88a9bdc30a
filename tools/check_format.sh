#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format
# makes of it (.clang-format). With file names, checks only those. One
# version lays the code out (Debian 12's, 14): another lays it out otherwise.
#   tools/check_format.sh [file...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files '*.cpp' '*.h'); fi
[ ${#files[@]} -gt 0 ] || exit 0
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 50 clang-format-14 --dry-run -Werror --style=file
echo "format: ${#files[@]} files as .clang-format lays them out"
