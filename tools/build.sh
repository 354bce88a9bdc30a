#!/usr/bin/env bash
# Configures (once) and builds everything into build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Warnings are errors: the suite builds on Debian 12's compilers without one.
# Line tables and function names are all the debug information a failing
# test's backtrace needs; full -g takes nearly as long again to compile.
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
ninja -C build
