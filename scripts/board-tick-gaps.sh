#!/usr/bin/env bash
# Gaps between the chain's ticks on the emulated board (QEMU sabrelite, one
# Cortex-A9 core): builds the tick-gap bench for armhf, boots a copy of the
# cached board image with it and runs the same Refresh and Connect clicks as
# `bash scripts/bench.sh --only tick-gaps` does natively. The figures go to
# build-board-tick-gaps/figures/tick-gaps-board.md for scripts/figures.py;
# it changes no tracked file. Not part of CI: a boot alone takes minutes.
#
#   bash scripts/board-tick-gaps.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
. scripts/lib/chain_tick.sh

install_missing_packages --refuse-removals cmake pkg-config qtbase5-dev-tools \
    g++-arm-linux-gnueabihf qtbase5-dev:armhf libqt5serialport5-dev:armhf \
    libsystemd-dev:armhf qemu-system-arm e2fsprogs python3

tick_ms=$(chain_tick_ms)

# The plug-in is copied to /root on the card, beside the bench.
build=build-armhf-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-armhf.cmake" -DVIMBRO_BUILD_TESTS=OFF \
    -DVIMBRO_BENCH_SIMDC_PATH=/root/libsimdc.so >/dev/null
cmake --build "$build" -j2 --target tick_gaps slow_sync simdc
image=$(bash scripts/board-image.sh | tail -n1)

work=$PWD/build-board-tick-gaps
rm -rf "$work" && mkdir -p "$work"
echo "== tick gaps on the emulated board (console log: $work/console.log)"
PYTHONDONTWRITEBYTECODE=1 python3 scripts/board/tick_gaps_board.py "$image" "$work" "$tick_ms" \
    "$build/bench/tick_gaps" "$build/bench/libslow_sync.so" "$build/plugins/simdc/libsimdc.so"
