#!/usr/bin/env python3
"""Gaps between the chain's ticks on the emulated board: the tick-gap bench
(bench/tick_gaps.cpp, built for armhf) run on the booted card against the
simulated DC, offscreen, with the same clicks as natively. Its logs go to
<work dir>/bench-out, the figures to <work dir>/figures/tick-gaps-board.md.

    tick_gaps_board.py <image dir> <work dir> <tick ms> <tick_gaps> <libslow_sync.so> <libsimdc.so>

The programs land in /root, where the bench build looks for the plug-in
(VIMBRO_BENCH_SIMDC_PATH).
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from board import Board  # noqa: E402
from boot_record import wait_boot_done  # noqa: E402
from bench_stats import tick_gaps  # noqa: E402
from system_test import prepare_card  # noqa: E402

CLICKS = 100
GOAL_MS = 200
# A bound per run: the connects take 100 s natively, several times that here.
RUN_BOUND_S = 900
RUN = "/root/tick-gaps/run/work"
SETTLE_S = 30


def bench(b, tick_ms, name, option, preload=""):
    """One bench run from a fresh working folder on the card (../comport.csv
    absent); returns its "bench" lines."""
    env = (f"QT_QPA_PLATFORM=offscreen SIMDC_SCENARIO=healthy SIMDC_TRAFFIC_MS={tick_ms} "
           f"SIMDC_TRAFFIC_PHASE_MS={tick_ms // 2} {preload}")
    log = f"/root/tick-gaps/{name}.log"
    b.must(f"rm -f ../comport.csv && {env} timeout {RUN_BOUND_S} /root/tick_gaps {option} {CLICKS} "
           f">/dev/null 2>{log}", timeout=RUN_BOUND_S + 60)
    return b.must(f"grep '^bench ' {log}")


def main():
    image_dir, work, tick_ms = sys.argv[1], sys.argv[2], int(sys.argv[3])
    programs = sys.argv[4:7]
    out = os.path.join(work, "bench-out")
    os.makedirs(out, exist_ok=True)
    with open("/proc/loadavg", encoding="utf-8") as f:
        host_load = " ".join(f.read().split()[:3])
    board = Board(image_dir, prepare_card(image_dir, work, programs), work, boot_limit_s=1800)
    try:
        prompt_s = board.power_on()
        print(f"booted to the shell in {prompt_s:.0f} s", flush=True)
        # The boot's tail (udev, the idle-class scrub) shares the one core:
        # measured once it is over and the load has settled.
        wait_boot_done(board, 600)
        board.must(f"sleep {SETTLE_S}", timeout=SETTLE_S + 60)
        board.must(f"chmod +x /root/tick_gaps && mkdir -p {RUN} && cd {RUN}")
        ports = board.must("ls /dev/ttymxc* | xargs -n1 basename | xargs").strip()
        for name, option, preload in [("refresh", "--refreshes", ""),
                                      ("connect", "--connects",
                                       "LD_PRELOAD=/root/libslow_sync.so")]:
            marks = bench(board, tick_ms, name, option, preload)
            print(f"== {name}\n{marks.strip()}", flush=True)
            with open(os.path.join(out, f"tick-gaps-{name}.log"), "w", encoding="utf-8") as f:
                f.write(marks)
    finally:
        board.power_cut()
    rows = tick_gaps(out, GOAL_MS)
    when = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
    machine = (f"Measured {when} on the emulated board (QEMU sabrelite, one Cortex-A9 core, "
               f"offscreen, ports {ports}, {SETTLE_S} s after its boot was over), host's load "
               f"average before: {host_load}.")
    os.makedirs(os.path.join(work, "figures"), exist_ok=True)
    with open(os.path.join(work, "figures", "tick-gaps-board.md"), "w", encoding="utf-8") as f:
        f.write("\n".join([machine, ""] + rows) + "\n")
    print("\n".join(rows))
    missed = [row for row in rows if row.endswith("| MISSED |")]
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
