#!/usr/bin/env bash
# System test on an emulated i.MX6 board (QEMU sabrelite): builds the armhf
# packages, builds or reuses the cached board image, boots a copy of it and
# checks the installed runner under systemd over the serial console. Prints
# each check with its time, then the board figures, which it also writes as
# a markdown fragment to build-board-test/figures/board.md; it changes no
# tracked file.
#
#   bash scripts/board-system-test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
t0=$(date +%s)
bash scripts/install-deps.sh qemu-system-arm e2fsprogs python3

bash scripts/package.sh armhf
t_packages=$(date +%s)
image=$(bash scripts/board-image.sh | tail -n1)
t_image=$(date +%s)

work=$PWD/build-board-test
rm -rf "$work" && mkdir -p "$work"
echo "== system test on the emulated board (console log: $work/console.log)"
status=0
PYTHONDONTWRITEBYTECODE=1 python3 scripts/board/system_test.py "$image" "$work" \
    "$PWD"/build-deb-armhf/*.deb || status=$?
t_test=$(date +%s)
echo "packages $((t_packages - t0)) s, image $((t_image - t_packages)) s, test $((t_test - t_image)) s"
bash scripts/board-screen-test.sh "$image" || status=1
exit $status
