#!/usr/bin/env bash
# Static analysis of the library's own sources: clang-tidy (checks in .clang-tidy) and cppcheck.
# Exits non-zero on any finding.
#   scripts/lint.sh [BUILD_DIR]
# BUILD_DIR (default: build) is a configured build of the tree: its compile_commands.json gives the
# files and their flags. It is configured here when it has none, and the generated window headers
# are made before the analysis reads the files that include them. Tests and benchmarks are left out.
# JOBS sets the parallel runs (default 6).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
jobs=${JOBS:-6}
areas='DB|MotionFunction|platform|source|UI|examples'

"$root/scripts/deps.sh"
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
fi
# The windows' sources include headers that uic and moc write at build time.
mapfile -t autogen < <(cmake --build "$build" -- -t targets all | sed -n 's/^\([^:]*_autogen\): .*/\1/p')
if [ ${#autogen[@]} -gt 0 ]; then
  cmake --build "$build" --target "${autogen[@]}" -- -j"$jobs" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Only the tree's own sources; generated moc files sit under the build folder and are not ours.
python3 - "$build/compile_commands.json" "$root" "$areas" >"$work/compile_commands.json" <<'EOF'
import json, re, sys
db, root, areas = sys.argv[1], sys.argv[2], sys.argv[3]
own = re.compile(r'^' + re.escape(root) + r'/(' + areas + r')/')
json.dump([e for e in json.load(open(db)) if own.match(e['file'])], sys.stdout, indent=1)
EOF
count=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))))' "$work/compile_commands.json")
if [ "$count" -eq 0 ]; then
  echo "lint.sh: no sources of the tree in $build/compile_commands.json" >&2
  exit 1
fi

status=0
echo "lint.sh: clang-tidy on $count files"
if ! run-clang-tidy -quiet -j "$jobs" -p "$work" -header-filter="^$root/($areas)/" \
    "^$root/($areas)/" >"$work/tidy.log" 2>&1; then
  status=1
fi
# run-clang-tidy prints each command, clang's "N warnings generated" lines and colours; a finding in
# a header shows once for every file that includes it. Keep each finding once.
sed 's/\x1b\[[0-9;]*m//g' "$work/tidy.log" >"$work/tidy.txt"
grep -E ': (warning|error): ' "$work/tidy.txt" | sort -u || true
if [ "$status" -ne 0 ] && ! grep -qE ': (warning|error): ' "$work/tidy.txt"; then
  cat "$work/tidy.txt" >&2
fi

echo "lint.sh: cppcheck"
# warning, performance and portability: the style class is left to clang-format and review.
# passedByValue is clang-tidy's performance-unnecessary-value-param again, whose exceptions (the
# host's exported by-value signatures) are marked at their lines; system headers are not ours.
if ! cppcheck --project="$work/compile_commands.json" --enable=warning,performance,portability \
    --library=qt --inline-suppr --suppress=missingIncludeSystem --suppress=passedByValue \
    --error-exitcode=1 -j "$jobs" \
    --quiet --template='{file}:{line}:{column}: {severity}: {message} [{id}]' \
    --cppcheck-build-dir="$work" 2>"$work/cppcheck.log"; then
  status=1
fi
sort -u "$work/cppcheck.log"

if [ "$status" -ne 0 ]; then
  echo "lint.sh: findings above" >&2
else
  echo "lint.sh: clean"
fi
exit "$status"
