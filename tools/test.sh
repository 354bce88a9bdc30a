#!/usr/bin/env bash
# Second command of the README (and what CI runs): packages, the text
# boundary check, the layout, the layering, build, clang-tidy, every test,
# then the sanitizer build's tests and a short run of each fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-packages.sh"
"$root/tools/check_text_boundary.sh"
# Every C++ file is laid out as .clang-format says.
"$root/tools/check_format.sh"
# Every component includes only what cmake/KsComponents.cmake lets it use
# (the build checks the links against the same table).
python3 "$root/tools/check_layering.py"
"$root/tools/build.sh"
# clang-tidy's small set (.clang-tidy) over the product code, with the
# build's compile commands and generated headers.
"$root/tools/check_tidy.sh" "$root/build"
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
"$root/tools/report_skips.sh" "$root/build"
"$root/tools/sanitize.sh"
