#!/usr/bin/env bash
# System test on an emulated i.MX6 board (QEMU sabrelite): builds the armhf
# packages, builds or reuses the cached board image, boots a copy of it and
# checks the installed runner under systemd over the serial console. Prints
# each check with its time, then the board figures, which it also writes to
# docs/performance.md.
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
BOARD_FIGURES=$work/figures.txt PYTHONDONTWRITEBYTECODE=1 python3 scripts/board/system_test.py "$image" "$work" \
    "$PWD"/build-deb-armhf/*.deb || status=$?
t_test=$(date +%s)
echo "packages $((t_packages - t0)) s, image $((t_image - t_packages)) s, test $((t_test - t_image)) s"
[ -f "$work/figures.txt" ] || exit 1

# The board section of docs/performance.md, replaced in place.
figure() { awk -v k="$1" '$1 == k { $1 = ""; print substr($0, 2) }' "$work/figures.txt"; }
join() { sed 's/ /, /g'; }
section=$work/section.md
cat >"$section" <<DOC
## Board figures (emulated i.MX6)

Measured $(date -u '+%Y-%m-%d %H:%M UTC') by \`scripts/board-system-test.sh\`: QEMU \`sabrelite\`
(Cortex-A9, one core, 1 GiB) on a $(nproc)-core $(uname -m) host, Debian 12 armhf, the packages
\`vimbro-runner\` and \`vimbro-dc-simulation\`, \`dvimbro.service\`. Times come from the
board's monotonic clock (journal and \`systemctl show\`). Emulation is several times slower
than the real chip, and these share the host with other work: read them as upper bounds
and as a guard against regressions, not as the machine's figures.

| Figure | Measured |
|---|---|
| kernel start to "VimbroGui: DC is connected" (boots after power cuts) | $(figure boot_connected_s | join) s |
| service start to "DC is connected" (first start, then after each boot) | $(figure start_connected_s | join) s |
| \`systemctl kill -s KILL\` to connected again | $(figure kill_connected_s) s |
| \`kill -STOP\` to connected again (through the watchdog) | $(figure stop_connected_s) s |
| resident memory of dVimbro, connected | $(figure rss_kib) KiB |
DOC
doc=docs/performance.md
awk -v section="$section" '
    /^## Board figures \(emulated i\.MX6\)/ { while ((getline line < section) > 0) print line; skip = 1; done = 1; next }
    skip && /^## / { skip = 0; print ""; }
    !skip { print }
    END { if (!done) { print ""; while ((getline line < section) > 0) print line } }
' "$doc" >"$work/performance.md"
cp "$work/performance.md" "$doc"
echo "written to $doc"
bash scripts/board-screen-test.sh "$image" || status=1
exit $status
