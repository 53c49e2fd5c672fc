#!/usr/bin/env bash
# The runner's screen on an emulated board with a display (QEMU vexpress-a9,
# an 800 x 480 panel on its PL111, a virtio tablet): takes the picture under
# Xvfb as the reference, then boots a copy of the board image, installs the
# armhf packages and checks the screen and taps (scripts/board/screen_test.py).
# The pictures and figures land in build-board-test/figures/, the console log
# in build-board-test/screen/.
#
#   bash scripts/board-screen-test.sh [image dir]
#
# Without an image folder it builds the packages and builds or reuses the
# image, as scripts/board-system-test.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh qemu-system-arm e2fsprogs python3 device-tree-compiler
if [ -n "${1:-}" ]; then
    image=$1
else
    bash scripts/package.sh armhf
    image=$(bash scripts/board-image.sh | tail -n1)
fi

work=$PWD/build-board-test/screen
figures=$PWD/build-board-test/figures
rm -rf "$work" && mkdir -p "$work" "$figures"
bash scripts/screenshot.sh build-sim "$figures/xvfb-screen.png"
# First without a board: Qt's minimal platform lacks a desktop theme as linuxfb does.
SCREENSHOT_PLATFORM=minimal bash scripts/screenshot.sh build-sim "$figures/themeless-screen.png"
PYTHONDONTWRITEBYTECODE=1 python3 scripts/board/screen_compare.py "$figures/themeless-screen.png" \
    "$figures/xvfb-screen.png" || { echo "FAIL the screen without a desktop theme differs"; exit 1; }
echo "PASS the screen without a desktop theme has the layout of the Xvfb picture"
echo "== screen test on the emulated board with a display (console log: $work/console.log)"
PYTHONDONTWRITEBYTECODE=1 python3 scripts/board/screen_test.py "$image" "$work" "$figures" \
    "$PWD"/build-deb-armhf/*.deb
