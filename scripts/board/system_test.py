#!/usr/bin/env python3
"""System test on the emulated board: installs the packages, then checks the
runner under systemd as a machine builder's acceptance test would. Each check
prints PASS or FAIL with its time; the first failure ends the run.

    system_test.py <image dir> <work dir> <package.deb>...
"""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from board import Board, BoardError  # noqa: E402

CONNECTED = "VimbroGui: DC is connected"
# Bounds on the emulated board, which is several times slower than the chip.
CONNECT_BOUND_S = 90
# A start during boot shares the one emulated core with the rest of the boot.
BOOT_CONNECT_BOUND_S = 240
WATCHDOG_MARGIN_S = 3
# The card's record: the second UART's neighbour, which the simulated DC opens like any name.
RECORD = "s,5,115200,ttymxc0,0,"


class Run:
    def __init__(self, board):
        self.board = board
        self.figures = {}
        self.failed = False
        self.stopped = False

    def check(self, name, fn, critical=True):
        """Runs one check; a failed critical one leaves the board unfit for the rest."""
        if self.stopped:
            print(f"SKIP {name}")
            return None
        t0 = time.monotonic()
        try:
            detail = fn()
        except BoardError as e:
            print(f"FAIL {name} ({time.monotonic() - t0:.1f} s): {e}", flush=True)
            self.failed = True
            self.stopped = critical
            return None
        print(f"PASS {name} ({time.monotonic() - t0:.1f} s){': ' + detail if detail else ''}",
              flush=True)
        return detail


def expect(condition, message):
    if not condition:
        raise BoardError(message)


def connected_after_start(b, unit, after=0.0, bound=CONNECT_BOUND_S):
    """Waits for the unit's program to connect; returns (pid, seconds from its start)."""
    def running():
        pid, started = b.main_start(unit)
        return (pid, started) if pid and started > after else None
    pid, started = b.wait_for(f"{unit} running", running, bound)
    t = b.wait_journal(unit, CONNECTED, started, bound + 30)
    expect(t - started <= bound, f"connected {t - started:.1f} s after the start, bound {bound} s")
    return pid, t - started


def main():
    image_dir, work, debs = sys.argv[1], sys.argv[2], sys.argv[3:]
    card = os.path.join(work, "card.img")
    # A copy of the pristine raw image: a copy-on-write overlay is never
    # flushed when QEMU is killed, which would fake power-cut damage.
    shutil.copyfile(os.path.join(image_dir, "rootfs.img"), card)
    # QEMU's SD card takes only sizes that are powers of two; the file
    # system stays as it is, the card just has room behind it.
    size = os.path.getsize(card)
    os.truncate(card, 1 << (size - 1).bit_length())
    script = "cd /root\n" + "".join(f"write {deb} {os.path.basename(deb)}\n" for deb in debs)
    subprocess.run(["debugfs", "-w", "-f", "-", card], input=script.encode(), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    board = Board(image_dir, card, work, boot_limit_s=1500)
    run = Run(board)
    b = board
    fig = run.figures
    try:
        run.check("boot to the shell on the serial console",
                  lambda: f"{b.power_on():.0f} s")
        run.check("dpkg -i both packages", lambda: install(b))
        run.check("vimbro-gui.service (offscreen drop-in) connects", lambda: gui_unit(b))
        run.check("enable dvimbro.service: connects, active after READY",
                  lambda: daemon_unit(b, fig))
        run.check("status line (STATUS=) tells the link's state", lambda: status_line(b),
                  critical=False)
        run.check("vimbro-gui.service stopped by dvimbro.service (Conflicts=)",
                  lambda: conflict(b))
        run.check("systemctl kill -s KILL: restarted, connects again", lambda: kill(b, fig))
        run.check("kill -STOP: watchdog restart, connects again", lambda: stop(b, fig))
        run.check("comport.csv record is what the next start opens", lambda: record(b),
                  critical=False)
        run.check("link lost: reconnects without a restart", lambda: link_lost(b),
                  critical=False)
        for moment in ("while connected", "during the start-up"):
            run.check(f"power cut {moment}: boots, connects, settings intact",
                      lambda: power_cut(b, moment, fig))
    finally:
        board.power_cut()
    if not run.stopped:
        write_figures(fig)
    return 1 if run.failed else 0


def install(b):
    debs = b.must("ls /root/*.deb").split()
    b.must("dpkg -i " + " ".join(debs), timeout=300)
    out = b.must("dpkg-query -W -f='${Package} ${Status}\\n' vimbro-runner vimbro-dc-simulation")
    expect(out.count("install ok installed") == 2, out)
    expect(b.sh("systemctl is-enabled dvimbro.service vimbro-gui.service")[0] != 0,
           "a unit was enabled by the package")
    return "nothing enabled by the package"


def gui_unit(b):
    b.must("mkdir -p /etc/systemd/system/vimbro-gui.service.d && printf '[Service]\\n"
           "Environment=QT_QPA_PLATFORM=offscreen\\n' >/etc/systemd/system/vimbro-gui.service.d/"
           "offscreen.conf && systemctl daemon-reload")
    b.must("systemctl start vimbro-gui.service", timeout=180)
    _, took = connected_after_start(b, "vimbro-gui.service")
    state = b.show("vimbro-gui.service", "ActiveState", "SubState")
    expect(state == {"ActiveState": "active", "SubState": "running"}, str(state))
    return f"start to connected {took:.1f} s"


def daemon_unit(b, fig):
    b.must("systemctl enable --now dvimbro.service", timeout=180)
    pid, took = connected_after_start(b, "dvimbro.service")
    fig["start_connected_first"] = took
    p = b.show("dvimbro.service", "ActiveState", "SubState", "NotifyAccess", "WatchdogUSec",
               "Type")
    expect((p["Type"], p["ActiveState"], p["SubState"]) == ("notify", "active", "running"),
           f"not active after READY: {p}")
    expect(p["NotifyAccess"] == "main" and p["WatchdogUSec"] != "0", str(p))
    rss = b.must(f"grep VmRSS /proc/{pid}/status").split()
    fig["rss_kib"] = int(rss[1])
    return f"start to connected {took:.1f} s, RSS {rss[1]} KiB"


def status_line(b):
    text = b.show("dvimbro.service", "StatusText")["StatusText"]
    expect("DC connected" in text, f"StatusText={text!r}")
    out = b.must("systemctl status --no-pager dvimbro.service | grep -F 'Status:'")
    expect("DC connected" in out, f"systemctl status shows {out.strip()!r}")
    return f"StatusText={text!r}"


def conflict(b):
    state = b.show("vimbro-gui.service", "ActiveState")["ActiveState"]
    expect(state in ("inactive", "failed"), f"vimbro-gui.service is {state}")
    return None


def kill(b, fig):
    pid, _ = b.main_start("dvimbro.service")
    restarts = int(b.show("dvimbro.service", "NRestarts")["NRestarts"])
    t_kill = b.uptime()
    b.must("systemctl kill -s KILL dvimbro.service")
    new_pid, started = b.wait_new_main("dvimbro.service", pid, 30)
    t = b.wait_journal("dvimbro.service", CONNECTED, started, CONNECT_BOUND_S)
    now = int(b.show("dvimbro.service", "NRestarts")["NRestarts"])
    expect(now == restarts + 1, f"NRestarts {restarts} -> {now}")
    fig["kill_connected"] = t - t_kill
    return f"restarted after {started - t_kill:.1f} s, connected {t - t_kill:.1f} s after the kill"


def stop(b, fig):
    pid, _ = b.main_start("dvimbro.service")
    limit = int(b.show("dvimbro.service", "WatchdogUSec")["WatchdogUSec"].rstrip("s") or 0)
    t_stop = float(b.must(f"kill -STOP {pid}; cut -d' ' -f1 /proc/uptime").split()[0])
    new_pid, started = b.wait_new_main("dvimbro.service", pid, 60)
    fired = [t for t in b.journal_times("dvimbro.service", "Watchdog timeout") if t > t_stop]
    expect(fired, "no watchdog timeout in the journal")
    expect(fired[0] - t_stop <= limit + WATCHDOG_MARGIN_S,
           f"watchdog fired {fired[0] - t_stop:.1f} s after the stop, limit {limit} s "
           f"+ {WATCHDOG_MARGIN_S} s")
    t = b.wait_journal("dvimbro.service", CONNECTED, started, CONNECT_BOUND_S)
    fig["stop_connected"] = t - t_stop
    return (f"watchdog after {fired[0] - t_stop:.1f} s (WatchdogSec={limit}s), "
            f"connected {t - t_stop:.1f} s after the stop")


def record(b):
    b.must("systemctl stop dvimbro.service")
    b.must(f"printf '%s' '{RECORD}' >/var/lib/vimbro/comport.csv")
    b.must("systemctl start dvimbro.service", timeout=180)
    pid, took = connected_after_start(b, "dvimbro.service")
    _, started = b.main_start("dvimbro.service")
    out = b.must(f"journalctl -b _PID={pid} -o cat --no-pager | grep -F 'simdc: opening'")
    opened = set(re.findall(r'opening "([^"]*)"', out))
    expect(opened == {"ttymxc0"}, f"the simulated DC opened {opened or 'nothing'}")
    status = b.show("dvimbro.service", "StatusText")["StatusText"]
    content = b.must("cat /var/lib/vimbro/comport.csv")
    expect(content.strip() == RECORD, f"comport.csv now {content!r}")
    return f"simulated DC opened ttymxc0, StatusText={status!r}"


def link_lost(b):
    dropin = "/etc/systemd/system/dvimbro.service.d/link-lost.conf"
    b.must(f"mkdir -p {os.path.dirname(dropin)} && printf '[Service]\\n"
           f"Environment=SIMDC_SCENARIO=link-lost SIMDC_LINK_LOST_MS=3000\\n' >{dropin} && "
           "systemctl daemon-reload")
    try:
        b.must("systemctl restart dvimbro.service", timeout=180)
        pid, _ = connected_after_start(b, "dvimbro.service")
        _, started = b.main_start("dvimbro.service")
        restarts = b.show("dvimbro.service", "NRestarts")["NRestarts"]
        first = b.wait_journal("dvimbro.service", CONNECTED, started, CONNECT_BOUND_S)
        again = b.wait_journal("dvimbro.service", CONNECTED, first, CONNECT_BOUND_S)
        now = b.show("dvimbro.service", "NRestarts", "MainPID")
        expect(now == {"NRestarts": restarts, "MainPID": str(pid)},
               f"restarted: NRestarts {restarts} -> {now['NRestarts']}, pid {pid} -> {now['MainPID']}")
    finally:
        b.must(f"rm -f {dropin} && systemctl daemon-reload")
        b.must("systemctl restart dvimbro.service", timeout=180)
    return f"connected again {again - first:.1f} s after the first connection, same pid"


def power_cut(b, moment, fig):
    before = b.must("cat /var/lib/vimbro/comport.csv || true")
    if moment == "during the start-up":
        b.must("systemctl restart --no-block dvimbro.service")
        time.sleep(2)
    else:
        connected_after_start(b, "dvimbro.service")
    b.power_cut()
    prompt = b.power_on()
    pid, took = connected_after_start(b, "dvimbro.service", bound=BOOT_CONNECT_BOUND_S)
    boot_connected = b.journal_times("dvimbro.service", CONNECTED)[0]
    fig.setdefault("boot_connected", []).append(boot_connected)
    fig.setdefault("start_connected_boot", []).append(took)
    after = b.must("cat /var/lib/vimbro/comport.csv || true")
    expect(after == before, f"comport.csv was {before!r}, now {after!r}")
    return (f"prompt after {prompt:.0f} s, kernel start to connected {boot_connected:.1f} s, "
            f"service start to connected {took:.1f} s")


def write_figures(fig):
    out = os.environ.get("BOARD_FIGURES")
    lines = [
        f"boot_connected_s {' '.join(f'{v:.1f}' for v in fig['boot_connected'])}",
        f"start_connected_s {fig['start_connected_first']:.1f} "
        f"{' '.join(f'{v:.1f}' for v in fig['start_connected_boot'])}",
        f"kill_connected_s {fig['kill_connected']:.1f}",
        f"stop_connected_s {fig['stop_connected']:.1f}",
        f"rss_kib {fig['rss_kib']}",
    ]
    print("\n".join(lines))
    if out:
        with open(out, "w") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    sys.exit(main())
