#!/usr/bin/env bash
# Builds VimbroGUI against the simulated DC, runs it on a virtual X display
# from a fresh working folder until the DC link is up, and captures the screen
# (800 x 480, the window's size) to docs/screenshot.png, or to the file given
# (the board's screen test takes its reference so, leaving docs/ alone).
# Usage: scripts/screenshot.sh [build dir [picture]]   (default: build-sim, as run.sh;
#        relative paths start at the repository)
# SCREENSHOT_PLATFORM=minimal draws on Qt's minimal platform instead, which
# like the board's linuxfb has no desktop theme and sizes point fonts at
# 100 dpi; the picture is its last drawn window.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/xvfb.sh
root=$PWD
build=${1:-build-sim}
out=$(realpath -m "${2:-$root/docs/screenshot.png}")

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMBRO_USE_SIMULATED_DC=ON -DVIMBRO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target VimbroGUI simdc -j2
gui=$(cd "$build" && pwd)/VimbroGUI/VimbroGUI

gui_pid=""
tmp=$(mktemp -d)
cleanup() {
    if [ -n "$gui_pid" ]; then
        kill "$gui_pid" 2>/dev/null || true
        wait "$gui_pid" 2>/dev/null || true
    fi
    xvfb_stop
    rm -rf "$tmp"
}
trap cleanup EXIT

# ../comport.csv is relative to the working folder: keep it in the temporary folder.
mkdir "$tmp/work"
if [ "${SCREENSHOT_PLATFORM:-xcb}" = minimal ]; then
    # Each drawing of the window lands in the working folder as outputNNNN.png.
    (cd "$tmp/work" && QT_QPA_PLATFORM=minimal:enable_fonts QT_DEBUG_BACKINGSTORE=1 exec "$gui") \
        >"$tmp/gui.log" 2>&1 &
else
    # SCREENSHOT_DISPLAY picks the display; by default the first free one.
    xvfb_start "${SCREENSHOT_DISPLAY:-}" 800x480x24 "$tmp/xvfb.log"
    display=$XVFB_DISPLAY
    (cd "$tmp/work" && DISPLAY=$display QT_QPA_PLATFORM=xcb exec "$gui") >"$tmp/gui.log" 2>&1 &
fi
gui_pid=$!
for _ in $(seq 200); do
    grep -q "VimbroGui: DC is connected" "$tmp/gui.log" && break
    kill -0 "$gui_pid" 2>/dev/null || { cat "$tmp/gui.log" >&2; exit 1; }
    sleep 0.1
done
grep -q "VimbroGui: DC is connected" "$tmp/gui.log" || { cat "$tmp/gui.log" >&2; exit 1; }
# A few more ticks, so the status lines and the console show the live link.
sleep 1

mkdir -p "$(dirname "$out")"
if [ "${SCREENSHOT_PLATFORM:-xcb}" = minimal ]; then
    # The newest may still be being written; the one before it is whole.
    cp "$(ls "$tmp"/work/output*.png | tail -n2 | head -n1)" "$out"
else
    import -display "$display" -window root "$out"
fi
echo "wrote $out"
