#!/usr/bin/env bash
# Installs the Debian 12 packages the suite builds and runs with. Does nothing
# when they are all present already, so the test command can call it too.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  flex bison libmimalloc-dev
  libhunspell-dev hunspell-en-us
  fonts-liberation2
  libgtest-dev libgmock-dev
  xvfb xauth poppler-utils
  clang libclang-rt-14-dev clang-format-14 clang-tidy-14
  python3
  locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
