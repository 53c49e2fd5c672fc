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

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo

packages=(cmake pkg-config qtbase5-dev-tools g++-arm-linux-gnueabihf qemu-user-static
          qtbase5-dev:armhf libqt5serialport5-dev:armhf libsystemd-dev:armhf "$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    dpkg --print-foreign-architectures | grep -qx armhf || $SUDO dpkg --add-architecture armhf
    $SUDO apt-get update -qq
    plan=$(apt-get -s install --no-install-recommends "${missing[@]}")
    if grep -q '^Remv' <<<"$plan"; then
        echo "board-test: refusing to install ${missing[*]}: apt would remove:" >&2
        grep '^Remv' <<<"$plan" >&2
        exit 1
    fi
    echo "installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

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
