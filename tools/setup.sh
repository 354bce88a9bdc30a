#!/usr/bin/env bash
# First command of the README: packages, build, demo on the bundled sample.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-packages.sh"
"$root/tools/build.sh"
"$root/tools/demo.sh"
