#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer with ASan and UBSan) and runs one of
# them.
#   scripts/fuzz.sh TARGET [SECONDS]      (default 60 seconds)
# TARGET is a folder of seeds in tests/fuzz/corpus/. The seeds are only read: what a run learns
# goes to the build folder's corpus/TARGET (kept for the next run), a finding to artifacts/TARGET,
# and a finding (crash, failed check, leak, hang of 10 s, memory past 2 GB) fails the script.
# BUILD_DIR chooses the build folder (default: build-fuzz), JOBS the build's jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS]}
seconds=${2:-60}
build=${BUILD_DIR:-$root/build-fuzz}
seeds=$root/tests/fuzz/corpus/$target
[ -d "$seeds" ] || { echo "fuzz.sh: no target '$target' (one of: $(ls "$root/tests/fuzz/corpus"))" >&2; exit 2; }

"$root/scripts/deps.sh"
cmake -S "$root" --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target "$target" -- -j"${JOBS:-$(nproc)}"

corpus=$build/corpus/$target
artifacts=$build/artifacts/$target
log=$build/$target.log
mkdir -p "$corpus" "$artifacts"
# The configuration target writes its files per input: on a RAM disk when there is one.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

status=0
"$build/tests/fuzz/$target" "$corpus" "$seeds" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -max_len=8192 -artifact_prefix="$artifacts/" -print_final_stats=1 \
  >"$log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
if [ "$status" -ne 0 ]; then
  # The report from its first line (sanitizer or libFuzzer) on.
  sed -n '/ERROR\|runtime error/,$p' "$log" | head -n 80 >&2
  echo "fuzz.sh: $target: finding after ${runs:-?} executions; input in $artifacts, log $log" >&2
  exit 1
fi
echo "fuzz.sh: $target: ${runs:-?} executions in $seconds s, no finding (corpus $(ls "$corpus" | wc -l) inputs)"
