#!/usr/bin/env bash
# Runs the demo on the bundled sample: parses the sample project, formats a
# module, lists the sample tool sets and runs a sample macro in the IDE shell.
# Works on a copy under build/demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$root/build/dev/halvornex_demo" "$root/samples" "$root/build/demo"

# A macro run through the IDE shell's command line in a private settings
# folder: the shell writes its add-in list there on its first start, and the
# add-in finds the sample macros and tool sets in the default folders beside
# the programs.
settings="$root/build/demo/settings"
rm -rf "$settings"
mkdir -p "$settings/config" "$settings/windows"
echo "== halvornex-ide --macro samples/macros/ListProject.ksm"
XDG_CONFIG_HOME="$settings/config" HALVORNEX_WINDOWS_DIR="$settings/windows" \
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
  "$root/build/bin/halvornex-ide" --macro "$root/samples/macros/ListProject.ksm" "$root/build/demo/Sample/Sample.vbp"
