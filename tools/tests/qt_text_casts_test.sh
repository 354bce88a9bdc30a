#!/usr/bin/env bash
# The suite's own code cannot turn a char string or a byte array into Qt
# text by itself: in a configured build, form 0 of qt_text_casts.cpp (the
# boundary's conversion and ASCII literals) compiles, and every other form
# fails to compile on its own line.
#   qt_text_casts_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")" && pwd)/qt_text_casts.cpp
forms=$(sed -n 's/.*\/\/ form \([0-9]*\)$/\1/p' "$source")
status=0
out=$(cmake --build "$build" --target qt_text_cast_0 2>&1) || { echo "FAIL: the allowed forms do not compile:"; echo "$out"; exit 1; }
for form in $forms; do
    line=$(grep -n "// form $form\$" "$source" | cut -d: -f1)
    if out=$(cmake --build "$build" --target "qt_text_cast_$form" 2>&1); then
        echo "FAIL: form $form compiles: $(sed -n "${line}p" "$source")"
        status=1
    elif ! grep -q "qt_text_casts.cpp:$line:[0-9]*: error" <<<"$out"; then
        echo "FAIL: form $form fails elsewhere than on its line $line:"
        echo "$out" | grep -m5 "error"
        status=1
    fi
done
[ $status = 0 ] && echo "qt text casts: each of $(wc -w <<<"$forms") forms refused, the allowed ones compile"
exit $status
