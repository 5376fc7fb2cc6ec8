#!/usr/bin/env bash
# Static analysis of the library's own sources: clang-tidy (checks in .clang-tidy) and cppcheck.
# Exits non-zero on any finding.
#   scripts/lint.sh [BUILD_DIR]
# BUILD_DIR (default: build-lint) is the lint preset's build: the library and the demo compiled
# afresh, with clang-tidy run on each of their sources as it compiles (CMake's CXX_CLANG_TIDY; the
# top CMakeLists.txt names the folders whose headers count). cppcheck then reads the same build's
# compile commands, keeping to those folders. Tests and benchmarks are left out.
# JOBS sets the parallel runs (default 6).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-lint}")
jobs=${JOBS:-6}
areas=(DB MotionFunction platform source UI examples)

"$root/scripts/deps.sh"
cmake -S "$root" --preset lint -B "$build" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
# Every source again, so that each run checks them all whatever changed since the last.
cmake --build "$build" --target clean >/dev/null
own=$(grep -cE "\"file\": \"$root/($(IFS='|'; echo "${areas[*]}"))/" "$build/compile_commands.json" || true)
echo "lint.sh: clang-tidy on $own files of the tree and the build's generated ones"
if ! cmake --build "$build" -- -k 0 -j"$jobs" >"$work/tidy.log" 2>&1; then
  status=1
fi
# The build prints each command and clang's "N warnings generated" lines; a finding in a header
# shows once for every file that includes it. Keep each finding once.
grep -E ': (warning|error): ' "$work/tidy.log" | sort -u || true
if [ "$status" -ne 0 ] && ! grep -qE ': (warning|error): ' "$work/tidy.log"; then
  cat "$work/tidy.log" >&2
fi

echo "lint.sh: cppcheck"
# warning, performance and portability: the style class is left to clang-format and review.
# passedByValue is clang-tidy's performance-unnecessary-value-param again, whose exceptions (the
# host's exported by-value signatures) are marked at their lines; system headers are not ours.
filters=()
for area in "${areas[@]}"; do filters+=("--file-filter=$root/$area/*"); done
if ! cppcheck --project="$build/compile_commands.json" "${filters[@]}" \
    --enable=warning,performance,portability \
    --library=qt --inline-suppr --suppress=missingIncludeSystem --suppress=passedByValue \
    --error-exitcode=1 -j "$jobs" \
    --quiet --template='{file}:{line}:{column}: {severity}: {message} [{id}]' \
    --cppcheck-build-dir="$work" 2>"$work/cppcheck.log"; then
  status=1
fi
sort -u "$work/cppcheck.log"
# Its build folder lists the files it read: none would mean the filters missed the tree.
checked=$(wc -l <"$work/files.txt" 2>/dev/null || echo 0)
echo "lint.sh: cppcheck read $checked files"
if [ "$checked" -eq 0 ]; then
  status=1
fi

if [ "$status" -ne 0 ]; then
  echo "lint.sh: findings above" >&2
else
  echo "lint.sh: clean"
fi
exit "$status"
