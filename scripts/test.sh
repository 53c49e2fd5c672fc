#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# the native suite, the Qt floor check, then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, the packages' checks, then a minute of each
# fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
run_suite() { # <build dir> <cmake options...>
    local dir=$1; shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

echo "== native suite"
run_suite build
echo "== Qt floor: no Qt API newer than CMakeLists.txt allows"
bash scripts/qt-floor-check.sh
echo "== sanitizer suite"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-sanitize -DVIMBRO_SANITIZE=ON
echo "== packages (amd64), the simulation package's diversion in scratch roots"
bash scripts/package.sh amd64
echo "== fuzz targets (60 s each, two at once)"
bash scripts/fuzz.sh 60
echo "== board suite (armhf, Cortex-A9, emulated)"
bash scripts/board-test.sh
echo "== system test on the emulated board (i.MX6, QEMU sabrelite)"
bash scripts/board-system-test.sh
