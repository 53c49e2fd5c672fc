#!/usr/bin/env bash
# Installs what is missing, builds the programs against the simulated DC and
# runs the runner: VimbroGUI when a display is present, else dVimbro with its
# log on the terminal. Extra environment (SIMDC_SCENARIO, ...) is passed on.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

cmake -S . -B build-sim -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMBRO_USE_SIMULATED_DC=ON -DVIMBRO_BUILD_TESTS=OFF
cmake --build build-sim -j"$(nproc)"

# ../comport.csv is relative to the working folder: keep it inside the build.
mkdir -p build-sim/run/work
cd build-sim/run/work
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec ../../VimbroGUI/VimbroGUI
else
    # No display: dVimbro never shows its window, but Qt still needs a platform.
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
    exec ../../dVimbro/dVimbro
fi
