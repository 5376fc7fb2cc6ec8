#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the tests of one build of CMakePresets.json.
#   scripts/test.sh [PRESET] [extra CMake arguments...]
# PRESET: plain (the default: every test, the benchmarks built too), asan (AddressSanitizer and
# UndefinedBehaviorSanitizer) or tsan (ThreadSanitizer, the tests its test preset names).
# BUILD_DIR chooses the build folder (default: the preset's); JOBS the parallel jobs (default: all
# processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=plain
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  preset=$1
  shift
fi
jobs=${JOBS:-$(nproc)}
build=${BUILD_DIR:+$(realpath -m "$BUILD_DIR")}

"$root/scripts/deps.sh"
# The presets are read from the top of the tree.
cd "$root"
if [ -n "$build" ]; then
  cmake --preset "$preset" -B "$build" "$@" >/dev/null
  cmake --build "$build" -j "$jobs"
  ctest --preset "$preset" --test-dir "$build" -j "$jobs"
else
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
fi
