#!/usr/bin/env bash
# Builds the Debian packages for one architecture from the install rules:
# vimbro-runner (both programs, both units) and vimbro-dc-simulation (the
# simulated DC as /usr/lib/libQuenlor.so, test boards only), then checks them:
# architecture, contents, no build paths, and (scripts/package-diversion-test.sh)
# that the simulation package never replaces a plug-in it does not own.
#
#   bash scripts/package.sh armhf|amd64     packages land in build-deb-<arch>/
#
# The programs load the default plug-in /usr/lib/libQuenlor.so.
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-}
dir=build-deb-$arch
case $arch in
amd64)
    bash scripts/install-deps.sh dpkg-dev file
    toolchain=()
    ;;
armhf)
    bash scripts/install-deps.sh dpkg-dev file g++-arm-linux-gnueabihf \
        qtbase5-dev:armhf libqt5serialport5-dev:armhf libsystemd-dev:armhf
    toolchain=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-armhf.cmake")
    ;;
*)
    echo "usage: $0 armhf|amd64" >&2
    exit 2
    ;;
esac

# No build paths in what is shipped: no debug info, source paths mapped.
cmake -S . -B "$dir" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVIMBRO_BUILD_TESTS=OFF -DVIMBRO_BUILD_BENCH=OFF -DVIMBRO_PLUGIN_PATH=/usr/lib/libQuenlor.so \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$PWD/=" >/dev/null
cmake --build "$dir" -j2 --target VimbroGUI dVimbro simdc port_settings_saver
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >/dev/null)

# Sanity of what was built: architecture, contents, no build paths.
status=0
for deb in "$dir"/*.deb; do
    echo "== $(basename "$deb")"
    dpkg-deb -f "$deb" Package Architecture Depends
    dpkg-deb -c "$deb" | awk '{ print "   ", $1, $6 }'
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || { echo "wrong architecture" >&2; status=1; }
    tmp=$(mktemp -d)
    dpkg-deb -x "$deb" "$tmp"
    dpkg-deb -e "$deb" "$tmp/DEBIAN"
    if grep -rlF "$PWD" "$tmp"; then
        echo "build paths inside $deb" >&2
        status=1
    fi
    rm -rf "$tmp"
done
# The simulation package diverts a plug-in already there instead of overwriting it.
bash scripts/package-diversion-test.sh "$dir"/vimbro-dc-simulation_*.deb || status=1
exit $status
