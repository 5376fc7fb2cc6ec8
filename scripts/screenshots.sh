#!/usr/bin/env bash
# Saves PNGs of the windows on simulated axes, drawn under Xvfb as a person would see them.
#   scripts/screenshots.sh [output folder]      (default: <build>/screenshots)
# BUILD_DIR chooses the build folder (default: build); JOBS the build's parallel jobs (default: 6).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${1:-$build/screenshots}

"$root/scripts/deps.sh"
# The window texts are Chinese: without a font that has the glyphs they would be drawn as boxes.
if [ -z "$(fc-list :lang=zh)" ]; then
  echo "screenshots.sh: no Chinese font found (fc-list :lang=zh is empty)" >&2
  exit 1
fi

cmake -S "$root" --preset plain -B "$build" >/dev/null
cmake --build "$build" --target ui_screenshots -- -j"${JOBS:-6}"
cmake --build "$build" --target ui_param_screenshot -- -j"${JOBS:-6}"

mkdir -p "$out"
out=$(cd "$out" && pwd)
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x400x24" "$build/tests/ui/ui_screenshots" "$out"
# The diagnosis windows on the sample configuration; the axis table needs a taller screen.
cmake --build "$build" --target ui_diag_screenshots -- -j"${JOBS:-6}"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" "$build/tests/ui/ui_diag_screenshots" "$out" \
  "$root/examples/config"
# The parameter window with a servo axis's page shown.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x900x24" "$build/tests/ui/ui_param_screenshot" "$out"
# Every window through the library, as the demo host opens them on the sample configuration, in a
# working folder of its own (the configuration paths are relative here).
cmake --build "$build" --target orvix-demo -- -j"${JOBS:-6}"
run="$build/demo-windows-run"
rm -rf "$run"
mkdir -p "$run" "$out/demo"
(cd "$run" && QT_LOGGING_RULES='orvix.*.debug=false' QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1600x1000x24" "$build/examples/demo/orvix-demo" --windows-png "$out/demo" \
  "$root/examples/config" >"$run/demo.log") || { cat "$run/demo.log"; exit 1; }
echo "screenshots.sh: PNGs saved under $out"
