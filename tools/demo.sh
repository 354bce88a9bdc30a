#!/usr/bin/env bash
# Runs the demo on the bundled sample: parses the sample project, formats a
# module and lists the sample tool sets. Works on a copy under build/demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$root/build/bin/halvornex_demo" "$root/samples" "$root/build/demo"
