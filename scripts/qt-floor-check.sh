#!/usr/bin/env bash
# Checks that the code uses no Qt API newer than the floor CMakeLists.txt
# states (VIMBRO_QT_FLOOR). No Qt that old is packaged for Debian 12, so the
# check goes by Qt's own documentation (Debian's Qt documentation packages,
# "This function was introduced in Qt 5.12." and the like) against the
# symbols of every object file of the project, the tests, benchmarks,
# plug-ins and fuzz targets included, compiled without optimisation so that
# Qt's inline functions and templates show as symbols too
# (scripts/qt_floor.py). What it cannot see is in the README.
#
#   bash scripts/qt-floor-check.sh [build folder]   (default build-qt-floor)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
install_missing_packages clang qtbase5-doc-html qtserialport5-doc-html

build=${1:-build-qt-floor}
floor=$(sed -n 's/^set(VIMBRO_QT_FLOOR \([0-9.]*\))$/\1/p' CMakeLists.txt)
[ -n "$floor" ] || { echo "no VIMBRO_QT_FLOOR in CMakeLists.txt" >&2; exit 1; }

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=QtFloor -DCMAKE_CXX_FLAGS_QTFLOOR=-O0 \
    -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" -DVIMBRO_USE_SIMULATED_DC=ON -DVIMBRO_FUZZ_OBJECTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
docs=/usr/share/qt5/doc
python3 -B scripts/qt_floor.py --floor "$floor" "$build" --docs "$docs"/qt*
