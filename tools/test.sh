#!/usr/bin/env bash
# Second command of the README (and what CI runs): packages, the text
# boundary check, the layout, build, the layering, clang-tidy, every test,
# then the sanitizer build's tests and each fuzz target's replay of its
# seeds and regression inputs (no mutating run: the same commit gives the
# same answer everywhere; tools/fuzz.sh fuzzes for minutes by hand).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-packages.sh"
"$root/tools/check_text_boundary.sh"
# Every C++ file is laid out as .clang-format says.
"$root/tools/check_format.sh"
"$root/tools/build.sh"
# Every target links and includes only what its row in
# cmake/KsComponents.cmake lets it use, as the build resolved them.
python3 "$root/tools/check_layering.py" "$root/build"
# clang-tidy's small set (.clang-tidy) over the product code, with the
# build's compile commands and generated headers.
"$root/tools/check_tidy.sh" "$root/build"
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
"$root/tools/report_skips.sh" "$root/build"
"$root/tools/sanitize.sh"
