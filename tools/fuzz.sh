#!/usr/bin/env bash
# The fuzz targets of build-asan/ (tools/sanitize.sh builds them), two ways:
#   tools/fuzz.sh --replay [target...]
#     Each target runs once over its seeds and its regression inputs
#     (component's fuzz/regressions/<target>/) and mutates nothing: the same
#     commit gives the same answer on every machine. tools/sanitize.sh, and
#     so tools/test.sh, ends with this. Where the shared corpus lies beside
#     the tree, its files are among the seeds, as the corpus tests read it.
#   tools/fuzz.sh [seconds] [target...]
#     Fuzzes each target for the seconds given (default 20): libFuzzer
#     mutates its seeds and the inputs earlier runs kept in
#     build-asan/fuzz/corpus/<target>/. Run it for minutes (600 and more)
#     before a change to a reader ends. The seeds of format_fuzz,
#     project_fuzz and source_text_fuzz (whole corpus files) take long to
#     replay under the sanitizers, and a libFuzzer run's time counts from
#     before the replay: they get KS_FUZZ_REPLAY_SECONDS (default 120) on top
#     of the seconds asked, so that they fuzz for those seconds too.
# An input that fails a target is saved as build-asan/fuzz/crash-<target>-*
# and the run fails; once mended, copy it into the component's
# fuzz/regressions/<target>/ so that every replay runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
replay=false
seconds=20
if [ "${1:-}" = "--replay" ]; then
  replay=true
  shift
elif [ $# -gt 0 ]; then
  seconds=$1
  shift
fi
long_seeded=" format_fuzz project_fuzz source_text_fuzz "
replay_seconds=${KS_FUZZ_REPLAY_SECONDS:-120}
list="$root/build-asan/fuzz/targets.txt"
[ -f "$list" ] || { echo "no fuzz targets: run tools/sanitize.sh first" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp}
export QT_QPA_PLATFORM=offscreen
failed=()
while IFS='|' read -r name program regressions dict seeds; do
  [ -n "$name" ] || continue
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  corpus="$root/build-asan/fuzz/corpus/$name"
  mkdir -p "$corpus"
  # A mutating run starts from the inputs earlier runs kept, the first
  # folder, where libFuzzer keeps what it finds; a replay runs only what the
  # tree and the seeds hold.
  inputs=()
  $replay || inputs+=("$corpus")
  [ -d "$regressions" ] && inputs+=("$regressions")
  # Seeds: folders and files as they are, "folder/*.ext" matched without
  # case and copied afresh each run.
  IFS='|' read -r -a seedlist <<< "$seeds"
  for seed in "${seedlist[@]}"; do
    if [[ "$seed" == *'*'* ]]; then
      seeddir="$corpus.seeds"
      rm -rf "$seeddir"
      mkdir -p "$seeddir"
      find "$(dirname "$seed")" -type f -iname "$(basename "$seed")" -exec cp -t "$seeddir" {} + 2>/dev/null || true
      inputs+=("$seeddir")
    else
      inputs+=("$seed")
    fi
  done
  options=(-timeout=30 -rss_limit_mb=2048 -print_final_stats=0 -artifact_prefix="$root/build-asan/fuzz/crash-$name-")
  if $replay; then
    options+=(-runs=0)
    echo "== $name: replay"
  else
    total=$seconds
    [[ "$long_seeded" == *" $name "* ]] && total=$((seconds + replay_seconds))
    options+=(-max_total_time="$total")
    [ -n "$dict" ] && options+=(-dict="$dict")
    echo "== $name: $total s"
  fi
  if ! "$program" "${options[@]}" "${inputs[@]}" > "$root/build-asan/fuzz/$name.log" 2>&1; then
    tail -n 40 "$root/build-asan/fuzz/$name.log"
    failed+=("$name")
  else
    grep -E "^#[0-9]+.*(DONE|INITED)" "$root/build-asan/fuzz/$name.log" | tail -n 1 || true
  fi
done < "$list"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
