#!/usr/bin/env bash
# The sanitizer build (clang, AddressSanitizer and UndefinedBehaviorSanitizer,
# libFuzzer targets, warnings as errors) of what its tests and the fuzz
# targets need, into build-asan/; runs its tests, then every fuzz target once
# over its seeds and regression inputs. Called by tools/test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
components="platform/vbrt;platform/vbfs;platform/vbprocess;platform/automation;platform/vbprofile;platform/dialogs;platform/rtf"
components+=";platform/testsupport;platform/basic;platform/macroserver;platform/vbspell;platform/pe;platform/print"
components+=";platform/ide;platform/ideshell"
components+=";common/vbhsettings;common/vbhtoolset;common/vbhtoolhelp;addin/host/vbhwindows;addin/host/vbhoptions"
components+=";parser_engine;Parser/Browser;addin/formatter"
components+=";addin/macro;addin/macro/help;addin/host/vbhtoolbox;addin/host/vbhconnect;addin/host/vbhmacros"
# The programs halvornex-macro and mervale, which the runner's and the
# out-of-process editor's tests start, are put together in suite/.
components+=";VBStencils;UseTrace;suite"
components+=";Tarrow/Report"
# The help books, which the dialog service's tests read as built.
components+=";help"
# Test programs of widgets, windows and printing: they read no outside input
# and drive no interpreter, so the sanitizers find nothing there that the
# other tests miss, while building and running them under the sanitizers
# costs several minutes of CI.
skipped="basic_editor_tests;ksformatter_dialog_tests;ksvb5p_window_tests;print_tests;vbhsettings_tests"
skipped+=";ksspeller_tests;ksmacrohelp_smartsave_tests"
skipped+=";ideshell_tests;vbhtoolhelp_tests;vbhwindows_tests;vbhoptions_tests;vbhtoolbox_tests;vbhconnect_tests"
skipped+=";vbhmacros_tests;vbhmacros_shell_tests;suite_tests;suite_programs_tests;usetrace_tests;usetrace_shell_tests;stencils_dialog_tests"
[ -f build-asan/build.ninja ] || cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -gline-tables-only" \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DKS_SANITIZE=ON -DKS_FUZZ=ON "-DKS_COMPONENTS=$components" \
  "-DKS_SKIP_TESTS=$skipped"
ninja -C build-asan
# Leaks are checked in every test process; the engine program turns the
# check off for itself.
# The two shared libraries that macros reach (the parser library and the
# template library) each carry the static platform libraries they are built
# on, as the programs that load them do; the loader binds every copy to one
# definition, which the sanitizer would report as a duplicate. Definitions
# that differ in size are still reported.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_odr_violation=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp
# Every test but the formatter's pass over the whole corpus, which takes
# CI's budget several times under the sanitizers and runs in build/ anyway;
# the engine's corpus run stays, as its file buffers are now exact. Two more
# passes over the corpus stay in build/ only: the scanner's comparison of
# its two ways of reading (the engine's corpus run reads every file the way
# it is read in use) and the IDE's load and save of every project (the fuzz
# targets of its readers start from the same files). The macro case that
# recurses past a thousand calls before its stack check trips is left out
# too: sanitizer frames fill the C++ stack sooner. Each test program runs
# as one test here, its tests in one process.
left_out="CorpusFormatting.*:Scanner.DirectScanningGivesTheAutomatonsTokensOnTheCorpus"
left_out+=":Corpus.EveryProjectLoadsAndSavesBackByteForByte:*deep_recursion_can_be_trapped*"
(cd build-asan && GTEST_FILTER="-$left_out" QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure -j "$(nproc)")
"$root/tools/report_skips.sh" "$root/build-asan"
# Every fuzz target replays its seeds and its regression inputs and mutates
# nothing, so that the same commit gives the same answer on every machine.
# Fuzzing, which mutates for minutes, is tools/fuzz.sh 600 <target>, run
# before a change to a reader ends.
"$root/tools/fuzz.sh" --replay
