#!/usr/bin/env bash
# Builds the Debian packages for one architecture with debhelper (debian/):
# vimbro-runner (both programs, both units) and vimbro-dc-simulation (the
# simulated DC as /usr/lib/libQuenlor.so, test boards only), then checks them:
# architecture, contents, no build paths, lintian with no error or warning,
# the maintainer scripts in scratch roots (scripts/package-diversion-test.sh:
# DPKG_ROOT honoured, the simulation package never replaces a plug-in it
# does not own), and the installed programs with the autopkgtest
# (debian/tests; amd64, as root).
#
#   bash scripts/package.sh armhf|amd64
#
# The packages land in build-deb-<arch>/, their debug symbols (-dbgsym) in
# build-deb-<arch>/debug/, and the two packages again as a local apt
# repository in build-deb-<arch>/repo/ (a flat one: on the machine
# "deb [trusted=yes] file:<folder> ./", then apt-get update && apt-get
# upgrade). The build runs on a copy of the source in build-deb-<arch>/src,
# so the checkout gets no build files.
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-}
dir=build-deb-$arch
deps=(debhelper dpkg-dev lintian file apt-utils autopkgtest)
case $arch in
amd64) ;;
armhf)
    deps+=(g++-arm-linux-gnueabihf qtbase5-dev:armhf libqt5serialport5-dev:armhf
        libsystemd-dev:armhf pkg-config:armhf)
    ;;
*)
    echo "usage: $0 armhf|amd64" >&2
    exit 2
    ;;
esac
bash scripts/install-deps.sh "${deps[@]}"

rm -rf "$dir"
mkdir -p "$dir/src" "$dir/debug"
# The tracked files and the new ones git does not ignore, as they are now.
git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$dir/src"
# dpkg-buildflags maps the source folder out of the debug information.
(cd "$dir/src" && DEB_BUILD_OPTIONS="parallel=2 ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage --build=binary --host-arch="$arch" --no-sign >../build.log 2>&1) ||
    { tail -40 "$dir/build.log" >&2; echo "package build failed, see $dir/build.log" >&2; exit 1; }
# Only the packages for the board in build-deb-<arch>/ itself: the board
# scripts copy all of them there.
mv "$dir"/*-dbgsym_*.deb "$dir/debug/"
mkdir "$dir/repo"
cp "$dir"/*.deb "$dir/repo/"
(cd "$dir/repo" && apt-ftparchive packages . >Packages && apt-ftparchive release . >../Release &&
    mv ../Release .)

status=0
for deb in "$dir"/*.deb "$dir"/debug/*.deb; do
    echo "== $(basename "$deb")"
    dpkg-deb -f "$deb" Package Version Architecture Depends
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
echo "== lintian"
lintian --fail-on error,warning "$dir"/*.deb "$dir"/debug/*.deb || { echo "lintian: errors or warnings" >&2; status=1; }
echo "== maintainer scripts in scratch roots"
bash scripts/package-diversion-test.sh "$dir"/vimbro-runner_*.deb "$dir"/vimbro-dc-simulation_*.deb ||
    status=1

# The installed programs (debian/tests) with autopkgtest's null server: on
# this machine, so only as root and where neither package is installed yet;
# both are purged afterwards (the user vimbro stays, as systemd-sysusers'
# users do).
echo "== autopkgtest"
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
    echo "skipped: $arch programs do not run here"
elif [ "$(id -u)" -ne 0 ]; then
    echo "skipped: needs root"
elif dpkg-query -W -f='${db:Status-Status}\n' vimbro-runner vimbro-dc-simulation 2>/dev/null |
    grep -qv '^not-installed$'; then
    echo "skipped: the packages are installed here"
else
    tree=$dir/autopkgtest-tree
    mkdir -p "$tree"
    cp -r debian "$tree/"
    autopkgtest --output-dir "$dir/autopkgtest" "$dir"/*.deb "$tree/" -- null || status=1
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=600 \
        vimbro-runner vimbro-dc-simulation >/dev/null || status=1
fi
exit $status
