#!/usr/bin/env python3
"""Whether the runner's window comes before the rest of the boot, on the
emulated display board: installs the packages, then alternates boots with
neither unit enabled (kernel start to multi-user.target) and boots with
vimbro-gui.service enabled (kernel start to the runner's first frame on the
display, to "DC is connected" and to multi-user.target), each after a power
cut. The first boot with the window's unit also keeps its boot chart
(systemd-analyze plot), the critical chain of the unit and the program's
start marks.

    boot_figures.py <image dir> <work dir> <figures dir> <pairs> <package.deb>...

The fragment goes to <figures dir>/boot.md (rewritten after every pair, so a
run cut short leaves what it measured), the chart to <figures dir>/boot-chart.svg.
A benchmark of about five minutes a pair on a two-core host: not part of CI.
"""
import base64
import gzip
import os
import re
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from board import BoardError  # noqa: E402
from display_board import DisplayBoard, panel_dtb  # noqa: E402
from screen_compare import Picture, is_runner  # noqa: E402
from screen_test import prepare_card  # noqa: E402
from system_test import CONNECTED, install  # noqa: E402

UNIT = "vimbro-gui.service"
BOOT_BOUND_S = 400
MARK = re.compile(r"^\[\s*([\d.]+)\] .*VimbroGui: start mark (\w+) (\d+)$", re.M)
GOAL = 0.8


def main():
    image_dir, work, figures_dir, pairs, debs = (sys.argv[1], sys.argv[2], sys.argv[3],
                                                 int(sys.argv[4]), sys.argv[5:])
    os.makedirs(work, exist_ok=True)
    os.makedirs(figures_dir, exist_ok=True)
    card = os.path.join(work, "boot-card.img")
    prepare_card(image_dir, card, debs)
    dtb = os.path.join(work, "vexpress-panel.dtb")
    panel_dtb(image_dir, card, dtb)
    b = DisplayBoard(image_dir, card, work, boot_limit_s=1500, dtb=dtb)
    b.watch_display(lambda path: is_runner(Picture(path)))
    fig = {"plain": [], "runner": [], "load": []}
    try:
        b.power_on()
        print("installed: " + install(b), flush=True)
        for n in range(1, pairs + 1):
            for kind in ("plain", "runner"):
                b.must(f"systemctl {'enable' if kind == 'runner' else 'disable'} {UNIT} && sync")
                b.power_cut()
                load = os.getloadavg()[0]
                b.power_on()
                boot = measure(b, kind)
                fig["load"] += [load, os.getloadavg()[0]]
                if kind == "runner" and "chain" not in fig:
                    fig.update(chart(b, figures_dir))
                fig[kind].append(boot)
                print(f"pair {n} {kind}: " + ", ".join(f"{k} {v:.1f} s" for k, v in boot.items()
                                                       if isinstance(v, float)), flush=True)
            write_fragment(fig, figures_dir)
    finally:
        b.power_cut()
    return 0


def show_monotonic(b, unit, prop):
    return int(b.show(unit, prop)[prop]) / 1e6


def measure(b, kind):
    """The boot's figures, in seconds of the board's monotonic clock."""
    t0 = time.monotonic()
    offset = (t0 + time.monotonic()) / 2 - b.uptime()
    # One command that waits, not a poll: the board has one core to boot with.
    b.must("systemctl is-system-running --wait || true", timeout=BOOT_BOUND_S)
    boot = {"multi_user": show_monotonic(b, "multi-user.target", "ActiveEnterTimestampMonotonic")}
    state = b.must(f"systemctl is-active {UNIT} dvimbro.service || true").split()
    if kind == "plain":
        if state != ["inactive", "inactive"]:
            raise BoardError(f"a unit ran in the boot without the runner: {state}")
        return boot
    boot["connected"] = b.wait_journal(UNIT, CONNECTED, 0, BOOT_BOUND_S)
    shown = b.wait_for("the runner's first frame on the display", lambda: b.shown_at, 60)
    boot["frame"] = shown - offset
    boot["exec"] = show_monotonic(b, UNIT, "ExecMainStartTimestampMonotonic")
    boot["restarts"] = int(b.show(UNIT, "NRestarts")["NRestarts"])
    boot["fb0"] = show_monotonic(b, "dev-fb0.device", "ActiveEnterTimestampMonotonic")
    log = b.must(f"journalctl -b -u {UNIT} -o short-monotonic --no-pager")
    boot["marks"] = [(name, int(ms), float(t)) for t, name, ms in MARK.findall(log)]
    boot["timeouts"] = b.must("journalctl -b --no-pager -o cat | grep -i -E "
                              "'timed out|dependency failed' || true").strip()
    return boot


def utf8(text):
    # The console's text is read as Latin-1, byte for byte.
    return text.encode("latin-1").decode("utf-8")


def chart(b, figures_dir):
    """The boot chart as SVG into figures_dir, and the texts of the chain."""
    encoded = b.must("systemd-analyze plot | gzip -c | base64 -w0; echo", timeout=300)
    with open(os.path.join(figures_dir, "boot-chart.svg"), "wb") as f:
        f.write(gzip.decompress(base64.b64decode(encoded.strip())))
    return {"chain": utf8(b.must(f"systemd-analyze critical-chain {UNIT}", timeout=300)).strip(),
            "time": utf8(b.must("systemd-analyze time", timeout=300)).strip(),
            "fb0_unit": b.must("systemctl show dev-fb0.device -p SysFSPath -p ActiveState").split()}


def median(boots, key):
    values = [boot[key] for boot in boots if key in boot]
    return statistics.median(values) if values else None


def series(boots, key):
    return ", ".join(f"{boot[key]:.1f}" for boot in boots)


def write_fragment(fig, figures_dir):
    plain, runner = fig["plain"], fig["runner"]
    base, frame = median(plain, "multi_user"), median(runner, "frame")
    when = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
    load = fig["load"]
    timeouts = sorted({boot["timeouts"] for boot in runner if boot["timeouts"]})
    lines = [
        f"Measured {when} by `scripts/board/boot_figures.py`: QEMU `vexpress-a9` (Cortex-A9, one "
        "core, 1 GiB) with an 800 × 480 panel, the packages as shipped, one image, boots after a "
        f"power cut, alternating, {len(plain)} without the runner and {len(runner)} with "
        f"`{UNIT}` enabled; on a {os.cpu_count()}-core host whose load average (1 min) was "
        f"{min(load):.1f}–{max(load):.1f} at the boots. Times are the board's monotonic clock "
        "(kernel start); the first frame is the first of the display's pictures, polled every "
        "half second, that shows the runner's window.",
        "",
        "| boot | kernel → multi-user.target | `vimbro-gui` exec | → first frame | "
        "→ \"DC is connected\" |",
        "|---|---|---|---|---|",
        f"| neither unit enabled (each; median) | {series(plain, 'multi_user')}; "
        f"**{base:.1f} s** | — | — | — |",
        f"| `{UNIT}` enabled (each; median) | {series(runner, 'multi_user')}; "
        f"{median(runner, 'multi_user'):.1f} s | {series(runner, 'exec')}; "
        f"{median(runner, 'exec'):.1f} s | {series(runner, 'frame')}; **{frame:.1f} s** | "
        f"{series(runner, 'connected')}; {median(runner, 'connected'):.1f} s |",
        "",
        f"First frame / boot without the runner: **{frame / base:.2f} ×** (goal ≤ {GOAL} ×, "
        f"{'met' if frame <= GOAL * base else 'not met'}). Watchdog restarts of the unit during "
        f"these boots: {sum(boot['restarts'] for boot in runner)}. `dev-fb0.device` active at "
        f"{series(runner, 'fb0')} s ({' '.join(fig['fb0_unit'])}); job time-outs or failed "
        f"dependencies in the journal: {'; '.join(timeouts) or 'none'}.",
    ]
    first = runner[0]
    lines += ["", "Start marks of the first boot with the runner (journal time; ms since exec "
              "as the program logs them):", "", "| mark | board monotonic | since exec |",
              "|---|---|---|"]
    lines += [f"| {name} | {t:.3f} s | {ms} ms |" for name, ms, t in first["marks"]]
    lines += ["", f"`systemd-analyze critical-chain {UNIT}` in that boot "
              "(`systemd-analyze time`: " + " ".join(fig["time"].split()) + "):", "", "```",
              fig["chain"], "```"]
    text = "\n".join(lines) + "\n"
    print(text, end="", flush=True)
    with open(os.path.join(figures_dir, "boot.md"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    sys.exit(main())
