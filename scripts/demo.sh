#!/usr/bin/env bash
# Installs what is missing, builds the library and its demo host, and runs the demo on the
# simulators and the sample configuration, in a fresh working directory.
#   scripts/demo.sh
# BUILD_DIR chooses the build folder (default: build); JOBS the build's parallel jobs (default: 6).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/deps.sh"
cmake -S "$root" --preset plain -B "$build" >/dev/null
cmake --build "$build" --target orvix-demo -- -j"${JOBS:-6}"

# The configuration paths are compiled in ("D:/Config/db/..."): relative here, so the demo runs in
# a folder of its own.
run="$build/demo-run"
rm -rf "$run"
mkdir -p "$run"
cd "$run"
# The configuration store's debug traces are for developers.
QT_LOGGING_RULES='orvix.*.debug=false' "$build/examples/demo/orvix-demo" "$root/examples/config"
