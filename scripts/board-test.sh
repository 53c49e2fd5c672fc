#!/usr/bin/env bash
# Builds everything for the board (armhf, Cortex-A9) and runs the suite under
# user-mode emulation. Installs what is missing first, but refuses if apt
# would remove any package to do so. Extra package names may be given as
# arguments.
#
# Tests that start programs (label e2e) stay out: without binfmt an ARM
# program can only start another one through the emulator, and the native
# suite already covers them. Benchmarks and soak runs mean nothing under an
# emulator and are not built.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh

install_missing_packages --refuse-removals cmake pkg-config qtbase5-dev-tools \
    g++-arm-linux-gnueabihf qemu-user-static \
    qtbase5-dev:armhf libqt5serialport5-dev:armhf libsystemd-dev:armhf "$@"

dir=build-armhf
jobs=$(nproc)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-armhf.cmake" -DVIMBRO_BUILD_BENCH=OFF
cmake --build "$dir" -j"$jobs"

# The emulator mis-detects process descriptors; a program that then ends a
# child it thinks has pid -1 would kill(-1). A private PID namespace keeps
# any such mistake inside this run.
echo "== emulated suite (Cortex-A9)"
cd "$dir"
unshare --pid --fork --kill-child bash -c \
    'ulimit -c 0; export QTEST_DISABLE_STACK_DUMP=1; exec ctest --output-on-failure -j"$1" -LE "e2e|soak" --timeout 900' \
    _ "$jobs"
