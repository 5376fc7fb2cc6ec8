#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need, when any is missing.
# Idempotent and quiet when everything is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsqlite3-dev
  locales
  qtbase5-dev libqt5sql5-sqlite
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fontconfig fonts-wqy-zenhei
  clang libfuzzer-14-dev
  clang-tidy cppcheck python3
  g++-mingw-w64-x86-64-posix
  doxygen
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "deps.sh: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi

echo "deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
