#!/usr/bin/env python3
"""System test on the emulated board: installs the packages, then checks the
runner under systemd as a machine builder's acceptance test would. Each check
prints PASS or FAIL with its time; a failed one that leaves the board unfit
ends the run. The board figures go to <work dir>/figures/board.md.

    system_test.py <image dir> <work dir> <package.deb>...

With VIMBRO_EARLIER_DEBS set to a folder of an earlier release's packages,
the upgrade is a real one, as a machine builder runs it: those are installed
first, their dvimbro.service enabled and running as they left it, a record
root stored; then the local apt repository scripts/package.sh made beside
the packages under test (repo/) becomes an apt source, and apt-get update &&
apt-get upgrade brings them. Without it, the packages go in with dpkg -i on
the state the earlier units left, made by hand.
"""
import base64
import glob
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from board import Board, BoardError  # noqa: E402
from board_figures import write_figures  # noqa: E402
from sandbox_probe import check_report, run_probe  # noqa: E402

CONNECTED = "VimbroGui: DC is connected"
# Bounds on the emulated board, which is several times slower than the chip.
CONNECT_BOUND_S = 90
# A start during boot shares the one emulated core with the rest of the boot.
BOOT_CONNECT_BOUND_S = 240
WATCHDOG_MARGIN_S = 3
# The card's record: the second UART's neighbour, which the simulated DC opens like any name.
RECORD = "s,5,115200,ttymxc0,0,"
UNIT = "dvimbro.service"
STATE_DIR = "/var/lib/vimbro"
SETTINGS = f"{STATE_DIR}/comport.csv"
# Replaces the record with the runner's own save, two records in turn, until
# the power goes; the pause leaves the one emulated core to the runner.
SAVER = "/usr/libexec/vimbro-dc-simulation/port-settings-saver"
SAVER_PAUSE_MS = 20
SAVES_BEFORE_CUT = 5
# Whole records only: a cut may end the saver's last line on the console
# halfway ("saved s,5,1152").
SAVED = re.compile(r"^saved (s,5,115200,[^,\s]+,-?\d+,)$", re.M)
NOT_SAVED = re.compile(r"^not saved: (.*)$", re.M)
# Every status line the runner sends, as systemd logs it at level debug. A loop
# of `systemctl show` misses short states: one call takes a second or more on
# the emulated board.
STATUS = re.compile(r"^\[\s*([\d.]+)\] .*: Got notification message from PID (\d+) "
                    r"\(STATUS=(.*)\)$", re.M)
LINK_LOST_MS = 3000
RECONNECTS = 3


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


EARLIER = "/root/earlier"
REPO = "/root/repo"


def prepare_card(image_dir, work, debs, earlier_debs=(), repo=None):
    """A fresh card in work with the packages in /root (an earlier release's
    in /root/earlier, the apt repository's files in /root/repo); returns its
    path."""
    card = os.path.join(work, "card.img")
    # A copy of the pristine raw image: a copy-on-write overlay is never
    # flushed when QEMU is killed, which would fake power-cut damage.
    shutil.copyfile(os.path.join(image_dir, "rootfs.img"), card)
    # QEMU's SD card takes only sizes that are powers of two; the file
    # system stays as it is, the card just has room behind it.
    size = os.path.getsize(card)
    os.truncate(card, 1 << (size - 1).bit_length())
    script = "cd /root\n" + "".join(f"write {deb} {os.path.basename(deb)}\n" for deb in debs)
    for folder, files in ((EARLIER, earlier_debs),
                          (REPO, sorted(glob.glob(os.path.join(repo, "*"))) if repo else ())):
        if files:
            script += f"mkdir {folder}\ncd {folder}\n" + "".join(
                f"write {f} {os.path.basename(f)}\n" for f in files)
    subprocess.run(["debugfs", "-w", "-f", "-", card], input=script.encode(), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return card


def main():
    image_dir, work, debs = sys.argv[1], sys.argv[2], sys.argv[3:]
    folder = os.environ.get("VIMBRO_EARLIER_DEBS")
    earlier_debs = sorted(glob.glob(os.path.join(folder, "*.deb"))) if folder else []
    if folder and not earlier_debs:
        sys.exit(f"no packages in VIMBRO_EARLIER_DEBS={folder}")
    repo = os.path.join(os.path.dirname(debs[0]), "repo") if earlier_debs else None
    if repo and not os.path.isfile(os.path.join(repo, "Packages")):
        sys.exit(f"no apt repository at {repo}: scripts/package.sh makes it")
    board = Board(image_dir, prepare_card(image_dir, work, debs, earlier_debs, repo), work,
                  boot_limit_s=1500)
    run = Run(board)
    b = board
    fig = run.figures
    try:
        run.check("boot to the shell on the serial console",
                  lambda: f"{b.power_on():.0f} s")
        if earlier_debs:
            run.check("the earlier packages installed, dvimbro.service enabled as root, a "
                      "record root stored and opened", lambda: earlier_release(b))
        else:
            run.check("the state an earlier package left: a record root stored",
                      lambda: earlier(b))
        if earlier_debs:
            run.check("apt-get update && apt-get upgrade from the local repository",
                      lambda: install(b, upgrade=True))
        else:
            run.check("dpkg -i both packages", lambda: install(b))
        run.check("vimbro-gui.service without a display: connects, says so", lambda: gui_unit(b))
        run.check("enable dvimbro.service: connects, active after READY",
                  lambda: daemon_unit(b, fig))
        run.check("upgrade: the record root stored is opened, the folder handed to vimbro, "
                  "and the runner's save as vimbro replaces the record", lambda: upgraded(b),
                  critical=False)
        run.check("status line (STATUS=) tells the link's state", lambda: status_line(b),
                  critical=False)
        run.check("vimbro-gui.service stopped by dvimbro.service (Conflicts=)",
                  lambda: conflict(b))
        run.check("switch between the units both ways: the other program has ended before "
                  "this one starts", lambda: switch(b))
        run.check("sandbox: the program runs as vimbro, with no capabilities, under a "
                  "system call filter", lambda: identity(b), critical=False)
        run.check("sandbox: the unit opens the serial port, not the card, /dev/mem or "
                  "another terminal", lambda: probe(b), critical=False)
        run.check("sandbox: nothing the unit writes runs, memfd_create refused, /dev/shm and "
                  "IPC its own, no group but dialout", lambda: sandbox_mounts(b), critical=False)
        run.check("a drop-in of docs/sandbox.md widens the sandbox: a USB serial adapter's "
                  "class allowed", lambda: relaxed(b), critical=False)
        run.check("systemctl kill -s KILL: restarted, connects again", lambda: kill(b, fig))
        run.check("kill -STOP: watchdog restart, connects again", lambda: stop(b, fig))
        run.check("comport.csv record is what the next start opens", lambda: record(b),
                  critical=False)
        run.check(f"link lost: {RECONNECTS} reconnects without a restart, the status line "
                  f"passes through each", lambda: link_lost(b, fig), critical=False)
        # One cut once connected, one during the bring-up.
        for state in ("DC connected", "waiting for DC data"):
            run.check(f'power cut at "{state}" while the record is being saved: '
                      f"boots, connects", lambda: power_cut(b, state, fig))
            run.check("after the cut: comport.csv holds one of the saved records byte for "
                      f"byte, {STATE_DIR} nothing else but work/",
                      lambda: settings_after_cut(b, fig), critical=False)
    finally:
        board.power_cut()
    if not run.stopped:
        write_figures(fig, run.failed, os.path.join(work, "figures", "board.md"))
    return 1 if run.failed else 0


def earlier(b):
    # The units of 1.0.0 ran as root: root's folders and root's record.
    b.must(f"mkdir -p {STATE_DIR}/work && printf '%s' '{RECORD}' >{SETTINGS}")
    return state_owners(b)


def state_owners(b):
    return b.must(f"stat -c '%U %a %n' {STATE_DIR} {SETTINGS}").strip().replace("\n", ", ")


def process_user(b, pid):
    return b.must(f"stat -c %U /proc/{pid}").strip()


def earlier_release(b):
    b.must(f"dpkg -i {EARLIER}/*.deb", timeout=300)
    b.must(f"systemctl enable --now {UNIT}", timeout=180)
    connected_after_start(b, UNIT)
    b.must(f"printf '%s' '{RECORD}' >{SETTINGS}")
    t = b.uptime()
    b.must(f"systemctl restart {UNIT}", timeout=180)
    pid, _ = connected_after_start(b, UNIT, after=t)
    opened = opened_ports(b, pid)
    expect(opened == {"ttymxc0"}, f"the simulated DC opened {opened or 'nothing'}")
    versions = b.must("dpkg-query -W -f='${Version} ' vimbro-runner vimbro-dc-simulation")
    return (f"versions {versions.strip()}, runs as {process_user(b, pid)}, opened ttymxc0; "
            f"{state_owners(b)}")


def opened_ports(b, pid):
    out = b.must(f"journalctl -b _PID={pid} -o cat --no-pager | grep -F 'simdc: opening'")
    return set(re.findall(r'opening "([^"]*)"', out))


def upgraded(b):
    pid, _ = b.main_start(UNIT)
    opened = opened_ports(b, pid)
    expect(opened == {"ttymxc0"}, f"the simulated DC opened {opened or 'nothing'}")
    owners = b.must(f"stat -c %U {STATE_DIR} {STATE_DIR}/work {SETTINGS}").split()
    expect(set(owners) == {"vimbro"}, f"owners {owners}")
    b.must(f"setpriv --reuid=vimbro --regid=vimbro --init-groups {SAVER} {SETTINGS} once 4096")
    content = b.must(f"cat {SETTINGS}")
    expect(content.strip() == "s,5,115200,ttymxc2,2,", f"comport.csv now {content!r}")
    b.must(f"printf '%s' '{RECORD}' >{SETTINGS}")
    return "the stored ttymxc0 opened, owner vimbro, the save as vimbro stored"


def install(b, upgrade=False):
    t = b.uptime()
    if upgrade:
        # The machine's own sources are unreachable here (no network): apt
        # warns about them and takes the local one. The emulated board's clock
        # is not set (no RTC, no time service): months behind the Release
        # file's date, which apt would refuse.
        b.must(f"echo 'deb [trusted=yes] file:{REPO} ./' >/etc/apt/sources.list.d/vimbro.list")
        b.must("apt-get -q -o Acquire::Check-Date=false update </dev/null", timeout=300)
        b.must("DEBIAN_FRONTEND=noninteractive apt-get -q -y upgrade </dev/null", timeout=600)
    else:
        b.must("dpkg -i " + " ".join(b.must("ls /root/*.deb").split()), timeout=300)
    out = b.must("dpkg-query -W -f='${Package} ${Version} ${Status}\\n' "
                 "vimbro-runner vimbro-dc-simulation")
    expect(out.count("install ok installed") == 2, out)
    if upgrade:
        offered = b.must(f"sed -n 's/^Version: //p' {REPO}/Packages").split()
        installed = re.findall(r"^\S+ (\S+) install ok installed", out, re.M)
        expect(sorted(installed) == sorted(offered), f"installed {installed}, the repository "
               f"offers {offered}")
        # The machine builder's choice stays, and the running unit is restarted
        # under the new package's unit.
        expect(b.sh(f"systemctl is-enabled {UNIT}")[0] == 0, f"{UNIT} no longer enabled")
        expect(b.sh("systemctl is-enabled vimbro-gui.service")[0] != 0,
               "vimbro-gui.service was enabled by the package")
        pid, _ = connected_after_start(b, UNIT, after=t)
        user = process_user(b, pid)
        expect(user == "vimbro", f"{UNIT} restarted as {user}")
        done = f"versions {' '.join(installed)}, {UNIT} still enabled, restarted as {user}"
    else:
        expect(b.sh("systemctl is-enabled dvimbro.service vimbro-gui.service")[0] != 0,
               "a unit was enabled by the package")
        done = "nothing enabled by the package"
    # The units systemd runs are the package's files, as shipped.
    shipped = b.must("dpkg -L vimbro-runner vimbro-dc-simulation").split()
    for unit in ("dvimbro.service", "vimbro-gui.service"):
        p = b.show(unit, "FragmentPath", "DropInPaths")
        path = b.must(f"realpath -e {p['FragmentPath']}").strip()
        expect(path in shipped and not p["DropInPaths"], f"{unit}: {p}, not the package's file")
    out = b.must("dpkg --verify vimbro-runner vimbro-dc-simulation")
    expect(not out.strip(), f"installed files differ from the packages: {out.strip()}")
    expect(SAVER in shipped, f"{SAVER} is not in the packages")
    return f"{done}, units and files as shipped"


def gui_unit(b):
    # The unit as shipped, on linuxfb: this board has no framebuffer, and the
    # runner must keep the link without its window.
    b.must("systemctl start vimbro-gui.service", timeout=180)
    _, took = connected_after_start(b, "vimbro-gui.service")
    p = b.show("vimbro-gui.service", "ActiveState", "SubState", "NRestarts", "StatusText")
    expect((p["ActiveState"], p["SubState"], p["NRestarts"]) == ("active", "running", "0"), str(p))
    expect("no display: cannot open /dev/fb0" in p["StatusText"], f"StatusText={p['StatusText']!r}")
    return f"start to connected {took:.1f} s, StatusText={p['StatusText']!r}"


def daemon_unit(b, fig):
    b.must("systemctl enable --now dvimbro.service", timeout=180)
    pid, took = connected_after_start(b, "dvimbro.service")
    fig["start_connected_first"] = took
    p = b.show("dvimbro.service", "ActiveState", "SubState", "NotifyAccess", "WatchdogUSec",
               "Type", "DropInPaths")
    expect((p["Type"], p["ActiveState"], p["SubState"]) == ("notify", "active", "running"),
           f"not active after READY: {p}")
    expect(not p["DropInPaths"], f"drop-ins change the package's unit: {p['DropInPaths']}")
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


def switch(b):
    took = []
    for start, other in (("vimbro-gui.service", UNIT), (UNIT, "vimbro-gui.service")):
        b.must(f"systemctl start {start}", timeout=180)
        connected_after_start(b, start)
        ended = int(b.show(other, "InactiveEnterTimestampMonotonic")
                    ["InactiveEnterTimestampMonotonic"]) / 1e6
        _, started = b.main_start(start)
        expect(0 < ended <= started,
               f"{other} inactive at {ended:.2f} s, {start} started at {started:.2f} s")
        took.append(f"{other} ended {started - ended:.2f} s before {start} started")
    return ", ".join(took)


def identity(b):
    pid, _ = b.main_start(UNIT)
    status = b.must(f"grep -E '^(Uid|CapEff|CapBnd|NoNewPrivs|Seccomp):' /proc/{pid}/status")
    f = {k: v.split() for k, v in (line.split(":", 1) for line in status.splitlines())}
    user = b.must(f"id -nu {f['Uid'][0]}").strip()
    expect(user == "vimbro", f"runs as {user}")
    expect(int(f["CapEff"][0], 16) == 0 and int(f["CapBnd"][0], 16) == 0,
           f"capabilities {f['CapEff']} {f['CapBnd']}")
    expect(f["Seccomp"] == ["2"] and f["NoNewPrivs"] == ["1"], f"seccomp {f['Seccomp']}, "
           f"no new privileges {f['NoNewPrivs']}")
    groups = b.must(f"id -nG {user}").split()
    expect("dialout" in groups, f"groups {groups}")
    rating = b.must(f"systemd-analyze security {UNIT} | tail -n1").strip()
    return f"user {user} ({' '.join(groups)}), CapEff 0, seccomp filter; {rating}"


# Run before the program, as the program: ExecStartPre shares its user, its
# namespaces and its device policy. $$ is systemd's escape of $.
PROBE_DROP_IN = "/run/systemd/system/dvimbro.service.d/probe.conf"
PROBE = ("[Service]\nExecStartPre=/bin/sh -c 'for d in {devices}; do "
         "if dd if=/dev/null of=/dev/$$d count=0 oflag=nonblock conv=nocreat,notrunc "
         "2>/dev/null; then echo probe opened $$d; else echo probe denied $$d; fi; done'\n")


def probe(b):
    card = re.sub(r"p\d+$", "", b.must("findmnt -no SOURCE /").strip()).removeprefix("/dev/")
    # A UART for the DC (this board has two: the first, and the login's
    # console); the card, the memory, a virtual terminal and that console.
    devices = ["ttymxc0", card, "mem", "tty1", "ttymxc1"]
    drop_in = PROBE.format(devices=" ".join(devices))
    encoded = base64.b64encode(drop_in.encode()).decode()
    b.must(f"mkdir -p {os.path.dirname(PROBE_DROP_IN)} && "
           f"echo {encoded} | base64 -d >{PROBE_DROP_IN} && systemctl daemon-reload")
    try:
        t = b.uptime()
        b.must(f"systemctl restart {UNIT}", timeout=180)
        connected_after_start(b, UNIT, after=t)
        out = b.must(f"journalctl -b -u {UNIT} -o cat --no-pager | grep '^probe ' | tail -n "
                     f"{len(devices)}")
    finally:
        b.must(f"rm -f {PROBE_DROP_IN} && systemctl daemon-reload")
        b.must(f"systemctl restart {UNIT}", timeout=180)
    seen = dict(reversed(line.split()[1:3]) for line in out.splitlines())
    expected = {d: "opened" if d == "ttymxc0" else "denied" for d in devices}
    expect(seen == expected, f"probe saw {seen}")
    return ", ".join(f"{d} {seen[d]}" for d in devices)


def sandbox_mounts(b):
    report = run_probe(b, UNIT, [], lambda b, t: connected_after_start(b, UNIT, after=t))
    return check_report(report, {}, ["vimbro", "dialout"])


def relaxed(b):
    drop_in = "/etc/systemd/system/dvimbro.service.d/usb-serial.conf"
    b.must(f"mkdir -p {os.path.dirname(drop_in)} && printf '[Service]\\n"
           f"DeviceAllow=char-ttyUSB rw\\nDeviceAllow=char-ttyACM rw\\n' >{drop_in} && "
           "systemctl daemon-reload")
    try:
        t = b.uptime()
        b.must(f"systemctl restart {UNIT}", timeout=180)
        connected_after_start(b, UNIT, after=t)
        # One line per device: not a property show() can hold.
        allowed = b.must(f"systemctl show -p DeviceAllow {UNIT}").splitlines()
    finally:
        b.must(f"rm -f {drop_in} && systemctl daemon-reload")
        b.must(f"systemctl restart {UNIT}", timeout=180)
    allowed = [line.split("=", 1)[1] for line in allowed if "=" in line]
    expect("char-ttyUSB rw" in allowed and "char-ttymxc rw" in allowed, f"DeviceAllow={allowed}")
    return "DeviceAllow=" + ", ".join(allowed)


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


def log_status(b):
    """Has systemd log each status line it gets, until the next boot; returns
    the log level to go back to."""
    level = b.must("systemd-analyze log-level").strip()
    b.must("systemd-analyze log-level debug")
    return level


def attempt(status):
    """(state, attempt) of a status line such as "DC connected (attempt 3)"."""
    m = re.fullmatch(r"(.*) \(attempt (\d+)\)", status)
    return (m.group(1), int(m.group(2))) if m else (status, 0)


def reconnects(statuses):
    """Attempts of the losses the status line showed and was connected again
    after, with a higher attempt; the attempt count must rise."""
    done, pending, last = [], None, 0
    for status in statuses:
        state, n = attempt(status)
        if state == "DC data lost, reconnecting":
            expect(n > last, f"attempt count did not rise: {statuses}")
            pending = last = n
        elif state == "DC connected" and pending and n > pending:
            done.append(pending)
            pending = None
    return done


def link_lost(b, fig):
    dropin = "/etc/systemd/system/dvimbro.service.d/link-lost.conf"
    b.must(f"mkdir -p {os.path.dirname(dropin)} && printf '[Service]\\n"
           f"Environment=SIMDC_SCENARIO=link-lost SIMDC_LINK_LOST_MS={LINK_LOST_MS}\\n' "
           f">{dropin} && systemctl daemon-reload")
    level = log_status(b)
    try:
        b.must("systemctl restart dvimbro.service", timeout=180)
        pid, _ = connected_after_start(b, UNIT)
        _, started = b.main_start(UNIT)
        restarts = b.show(UNIT, "NRestarts")["NRestarts"]

        def enough():
            log = b.must(f"journalctl -b -u {UNIT} -o short-monotonic --no-pager | "
                         "grep -F 'STATUS=' || true")
            statuses = [m.group(3) for m in STATUS.finditer(log)
                        if int(m.group(2)) == pid and float(m.group(1)) > started]
            done = reconnects(statuses)
            return (done, statuses) if len(done) >= RECONNECTS else None
        done, statuses = b.wait_for(f"{RECONNECTS} reconnects", enough, 4 * CONNECT_BOUND_S)
        took = b.uptime() - started
        now = b.show(UNIT, "NRestarts", "MainPID")
        expect(now == {"NRestarts": restarts, "MainPID": str(pid)},
               f"restarted: NRestarts {restarts} -> {now['NRestarts']}, pid {pid} -> {now['MainPID']}")
        journal = b.must(f"journalctl -b _PID={pid} -o cat --no-pager")
        losses = journal.count("DC data lost, restarting")
        connected = journal.count(CONNECTED)
        expect(connected >= losses >= len(done),
               f"journal: {losses} losses, {connected} connections, status lines: {statuses}")
    finally:
        b.must(f"systemd-analyze log-level {level}")
        b.must(f"rm -f {dropin} && systemctl daemon-reload")
        b.must("systemctl restart dvimbro.service", timeout=180)
    fig["reconnects"] = len(done)
    fig["link_lost_ms"] = LINK_LOST_MS
    return (f"{len(done)} reconnects within {took:.0f} s of the start, same pid; status "
            f"\"DC data lost, reconnecting\" at attempts {', '.join(map(str, done))}, "
            f"\"DC connected\" with a higher one after each; journal: {losses} losses, "
            f"{connected} connections")


def power_cut(b, state, fig):
    """Restarts the runner while the saver replaces the record, and cuts the
    power once systemd logs the status line state from the new program."""
    start = b.offset()
    b.spawn(f"{SAVER} {SETTINGS} loop {SAVER_PAUSE_MS}")
    b.watch(f"{SAVES_BEFORE_CUT} saves",
            lambda text, at: len(SAVED.findall(text, at)) >= SAVES_BEFORE_CUT, 60, start)
    old_pid, _ = b.main_start(UNIT)
    log_status(b)
    mark = b.offset()
    # This boot's status lines and then each new one.
    b.spawn(f"journalctl -f -b -n all -o short-monotonic -u {UNIT} | "
            "grep --line-buffered -F 'STATUS='")
    # Earlier programs of this boot logged status lines too: only later ones count.
    out = b.must("echo \"@uptime $(cut -d' ' -f1 /proc/uptime)\" && "
                 "systemctl restart --no-block dvimbro.service")
    restart = float(re.search(r"^@uptime ([\d.]+)$", out, re.M).group(1))

    def statuses(text, at):
        return [m.group(3) for m in STATUS.finditer(text, at)
                if float(m.group(1)) > restart and int(m.group(2)) != old_pid]
    b.watch(f'status "{state}"',
            lambda text, at: state in (attempt(s)[0] for s in statuses(text, at)),
            BOOT_CONNECT_BOUND_S, mark)
    b.power_cut()
    console = b.since(start)
    saved = SAVED.findall(console)
    cut = {"wanted": state, "at": statuses(console, 0)[-1], "saves": len(saved),
           "records": list(dict.fromkeys(saved)), "last": saved[-1],
           "not_saved": NOT_SAVED.findall(console)}
    fig.setdefault("cuts", []).append(cut)

    prompt = b.power_on()
    pid, took = connected_after_start(b, UNIT, bound=BOOT_CONNECT_BOUND_S)
    boot_connected = b.journal_times(UNIT, CONNECTED)[0]
    fig.setdefault("boot_connected", []).append(boot_connected)
    fig.setdefault("start_connected_boot", []).append(took)
    failed = f", {len(cut['not_saved'])} not saved: {cut['not_saved'][0]}" if cut["not_saved"] else ""
    return (f"cut at status {cut['at']!r} after {cut['saves']} saves"
            f"{failed}; prompt after {prompt:.0f} s, kernel start to connected "
            f"{boot_connected:.1f} s, service start to connected {took:.1f} s")


def settings_after_cut(b, fig):
    """The record after the boot: old is the one the saver last reported saved
    before the cut, new the other (the save in flight had landed)."""
    cut = fig["cuts"][-1]
    found = bytes.fromhex(b.must(f"od -An -v -tx1 {SETTINGS}").replace(" ", "").replace("\n", ""))
    records = [r.encode("latin-1") for r in cut["records"]]
    expect(len(records) == 2, f"the saver reported {cut['records']}, not two records in turn")
    cut["found"] = ("old" if found == cut["last"].encode("latin-1")
                    else "new" if found in records else "neither")
    expect(found in records, f"comport.csv holds {found!r}, saved were {records}")
    names = sorted(b.must(f"ls -A {STATE_DIR}").split())
    expect(names == ["comport.csv", "work"], f"{STATE_DIR} holds {names}")
    return f"{cut['found']} record {found.decode('latin-1')!r}, {STATE_DIR}: {', '.join(names)}"


if __name__ == "__main__":
    sys.exit(main())
