#!/usr/bin/env python3
"""Whether the runner's window comes before the rest of the boot, on the
emulated display board: installs the packages, then alternates boots with
neither unit enabled (kernel start to multi-user.target) and boots with
vimbro-gui.service enabled (kernel start to the runner's first frame on the
display, to "DC is connected" and to multi-user.target), each after a power
cut. The first boot with the window's unit also keeps its boot chart
(systemd-analyze plot), the critical chain of the unit and the program's
start marks.

    boot_figures.py <image dir> <work dir> <figures dir> <rounds> <package.deb>...

Each round also boots the unit with a drop-in that gives it ten times a
service's CPU share while the board boots, judged in the same conditions.

The fragment goes to <figures dir>/boot.md (rewritten after every pair, so a
run cut short leaves what it measured), the chart to <figures dir>/boot-chart.svg.
A benchmark of about seven minutes a round on a two-core host: not part of CI,
where the screen test (screen_test.py) produces the chart, the chain and the
start marks of one boot with the unit.
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from board import BoardError  # noqa: E402
from boot_record import (BOOT_BOUND_S, UNIT, chain_block, chart, marks_table,  # noqa: E402
                         start_marks, wait_boot_done)
from display_board import DisplayBoard, panel_dtb  # noqa: E402
from screen_compare import Picture, is_runner  # noqa: E402
from screen_test import prepare_card  # noqa: E402
from system_test import CONNECTED, install  # noqa: E402

GOAL = 0.8
# Whether the unit should come before the rest of the boot (udev's device
# scan above all) on the board's one core.
LARGER_SHARE_DROPIN = f"/etc/systemd/system/{UNIT}.d/larger-boot-cpu-share.conf"
KINDS = ("plain", "runner", "larger_share")


def main():
    image_dir, work, figures_dir, rounds, debs = (sys.argv[1], sys.argv[2], sys.argv[3],
                                                 int(sys.argv[4]), sys.argv[5:])
    os.makedirs(work, exist_ok=True)
    os.makedirs(figures_dir, exist_ok=True)
    card = os.path.join(work, "boot-card.img")
    prepare_card(image_dir, card, debs)
    dtb = os.path.join(work, "vexpress-panel.dtb")
    panel_dtb(image_dir, card, dtb)
    b = DisplayBoard(image_dir, card, work, boot_limit_s=1500, dtb=dtb)
    b.watch_display(lambda path: is_runner(Picture(path)))
    fig = {kind: [] for kind in KINDS}
    fig["load"] = []
    try:
        b.power_on()
        print("installed: " + install(b), flush=True)
        for n in range(1, rounds + 1):
            for kind in KINDS:
                prepare_boot(b, kind)
                b.power_cut()
                load = os.getloadavg()[0]
                b.power_on()
                boot = measure(b, kind)
                fig["load"] += [load, os.getloadavg()[0]]
                if kind == "runner" and "chain" not in fig:
                    fig.update(chart(b, figures_dir))
                fig[kind].append(boot)
                print(f"round {n} {kind}: " + ", ".join(f"{k} {v:.1f} s" for k, v in boot.items()
                                                       if isinstance(v, float)), flush=True)
            write_fragment(fig, figures_dir)
    finally:
        b.power_cut()
    return 0


def prepare_boot(b, kind):
    share = (f"mkdir -p {os.path.dirname(LARGER_SHARE_DROPIN)} && "
             f"printf '[Service]\\nStartupCPUWeight=1000\\n' > {LARGER_SHARE_DROPIN}"
             if kind == "larger_share" else f"rm -f {LARGER_SHARE_DROPIN}")
    unit = f"systemctl {'disable' if kind == 'plain' else 'enable'} {UNIT}"
    b.must(f"{share} && systemctl daemon-reload && {unit} && sync")


def show_monotonic(b, unit, prop):
    return int(b.show(unit, prop)[prop]) / 1e6


def measure(b, kind):
    """The boot's figures, in seconds of the board's monotonic clock."""
    t0 = time.monotonic()
    offset = (t0 + time.monotonic()) / 2 - b.uptime()
    wait_boot_done(b)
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
    boot["marks"] = start_marks(b)
    boot["timeouts"] = b.must("journalctl -b --no-pager -o cat | grep -i -E "
                              "'timed out|dependency failed' || true").strip()
    return boot


def median(boots, key):
    values = [boot[key] for boot in boots if key in boot]
    return statistics.median(values) if values else None


def series(boots, key):
    return ", ".join(f"{boot[key]:.1f}" for boot in boots)


def runner_row(label, boots):
    return (f"| {label} (each; median) | {series(boots, 'multi_user')}; "
            f"{median(boots, 'multi_user'):.1f} s | {series(boots, 'exec')}; "
            f"{median(boots, 'exec'):.1f} s | {series(boots, 'frame')}; "
            f"**{median(boots, 'frame'):.1f} s** | {series(boots, 'connected')}; "
            f"{median(boots, 'connected'):.1f} s |")


def write_fragment(fig, figures_dir):
    plain, runner, larger_share = fig["plain"], fig["runner"], fig["larger_share"]
    base, frame = median(plain, "multi_user"), median(runner, "frame")
    when = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
    load = fig["load"]
    timeouts = sorted({boot["timeouts"] for boot in runner + larger_share if boot["timeouts"]})
    lines = [
        f"Measured {when} by `scripts/board/boot_figures.py`: QEMU `vexpress-a9` (Cortex-A9, one "
        "core, 1 GiB) with an 800 × 480 panel, the packages as shipped, one image, boots after a "
        f"power cut, in {len(plain)} rounds of three: neither unit enabled, `{UNIT}` enabled as "
        "shipped, and enabled with a drop-in that gives it ten times a service's CPU share "
        f"while the board boots (`StartupCPUWeight=1000`); on a {os.cpu_count()}-core host whose load average (1 min) "
        f"was {min(load):.1f}–{max(load):.1f} at the boots. Times are the board's monotonic clock "
        "(kernel start); the first frame is the first of the display's pictures, polled every "
        "half second, that shows the runner's window.",
        "",
        "| boot | kernel → multi-user.target | `vimbro-gui` exec | → first frame | "
        "→ \"DC is connected\" |",
        "|---|---|---|---|---|",
        f"| neither unit enabled (each; median) | {series(plain, 'multi_user')}; "
        f"**{base:.1f} s** | — | — | — |",
        runner_row(f"`{UNIT}` as shipped", runner),
        runner_row("with the larger CPU share", larger_share),
        "",
        f"First frame / boot without the runner: **{frame / base:.2f} ×** (goal ≤ {GOAL} ×, "
        f"{'met' if frame <= GOAL * base else 'not met'}); with the larger CPU share "
        f"{median(larger_share, 'frame') / base:.2f} ×. Watchdog restarts of the unit during "
        f"these boots: {sum(boot['restarts'] for boot in runner + larger_share)}. "
        f"`dev-fb0.device` active at {series(runner, 'fb0')} s ({' '.join(fig['fb0_unit'])}); "
        f"job time-outs or failed dependencies in the journal: {'; '.join(timeouts) or 'none'}.",
    ]
    first = runner[0]
    lines += ["", "Start marks of the first boot with the runner (journal time; ms since exec "
              "as the program logs them):", ""] + marks_table(first["marks"])
    lines += [""] + chain_block(fig)
    text = "\n".join(lines) + "\n"
    print(text, end="", flush=True)
    with open(os.path.join(figures_dir, "boot.md"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    sys.exit(main())
