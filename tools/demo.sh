#!/usr/bin/env bash
# Runs the demo on the bundled sample: parses the sample project, formats a
# module, lists the sample tool sets and runs a sample macro in the IDE shell.
# Works on a copy under build/demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$root/build/bin/halvornex_demo" "$root/samples" "$root/build/demo"

# A macro run through the IDE shell's command line, with the add-in
# connected from a private settings folder and add-in list (no splash wait).
settings="$root/build/demo/settings"
rm -rf "$settings"
mkdir -p "$settings/config/halvornex" "$settings/windows"
printf '[Add-Ins32]\r\nVBHalvornex5.Connect=1\r\n' > "$settings/windows/vbaddin.ini"
printf '[Add-Ins]\nSplash Milliseconds=0\n' > "$settings/config/halvornex/Halvornex IDE.ini"
printf '[Settings]\nMacro Path=%s\nToolset Path=%s\n' "$root/samples" "$root/samples/toolsets" \
  > "$settings/config/halvornex/VB Halvornex For VB5.ini"
echo "== halvornex-ide --macro samples/macros/ListProject.ksm"
XDG_CONFIG_HOME="$settings/config" HALVORNEX_WINDOWS_DIR="$settings/windows" \
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
  "$root/build/bin/halvornex-ide" --macro "$root/samples/macros/ListProject.ksm" "$root/build/demo/Sample/Sample.vbp"
