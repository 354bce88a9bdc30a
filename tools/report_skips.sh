#!/usr/bin/env bash
# Says how many tests a CTest run skipped and why, from the build folder's
# last test log. A test that needs the shared corpus of real code skips
# when a clone has none; where the corpus is there, such a skip is a fault
# (a test looking in the wrong place) and fails the run.
#   tools/report_skips.sh BUILD_DIR
set -euo pipefail
build=$1
log="$build/Testing/Temporary/LastTest.log"
[ -f "$log" ] || { echo "no test log in $build" >&2; exit 1; }

# GoogleTest writes "<file>:<line>: Skipped" and the reason on the next line.
reasons=$(grep -A1 -E ': Skipped$' "$log" | grep -v -E ': Skipped$|^--$' || true)
count=$(grep -c -E '^\[  SKIPPED \] [^ ]+ \(' "$log" || true)
if [ "$count" -eq 0 ]; then
  echo "skipped tests: none"
  exit 0
fi
echo "skipped tests: $count"
printf '%s\n' "$reasons" | sed 's/^/  /' | sort | uniq -c

corpus=${KS_CORPUS_DIR:-$(sed -n 's/^KS_CORPUS_DIR:PATH=//p' "$build/CMakeCache.txt")}
if [ -d "$corpus/projects" ] && grep -q 'no corpus of real VB5 code at' <<< "$reasons"; then
  echo "the corpus is at $corpus, but tests that need it skipped" >&2
  exit 1
fi
