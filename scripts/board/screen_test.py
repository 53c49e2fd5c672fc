#!/usr/bin/env python3
"""The runner's screen on an emulated board with a display: installs the
packages as shipped, starts vimbro-gui.service as installed (on linuxfb),
takes the display's picture once the DC is connected and compares its layout
with the picture under Xvfb, taps the screen as an engineer would, and after
a power cut measures the way to the first frame. Each check prints PASS or
FAIL with its time; a failed one that leaves the board unfit ends the run.

    screen_test.py <image dir> <work dir> <figures dir> <package.deb>...

The reference is <figures dir>/xvfb-screen.png; the board's picture and the
figures go to <figures dir>/board-screen.png and board-screen.md.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from board import BoardError  # noqa: E402
from boot_record import (UNIT, chain_block, chart, marks_table, missing_marks,  # noqa: E402
                         start_marks)
from display_board import DisplayBoard, panel_dtb  # noqa: E402
from screen_compare import Picture, differences, is_runner  # noqa: E402
from screen_layout import (ABOVE_SELECTOR, BELOW_SELECTOR, CONSOLE_TEXT, GREY,  # noqa: E402
                           POINTER_CORNERS, PORT_ENTRY_STEP, SELECTOR_TEXT, TAP)
from sandbox_probe import check_report, run_probe  # noqa: E402
from system_test import (BOOT_CONNECT_BOUND_S, CONNECT_BOUND_S, CONNECTED, STATUS, Run,  # noqa: E402
                         attempt, connected_after_start, expect, install, log_status)

RECORD_FILE = "/var/lib/vimbro/comport.csv"
# The image logs root in on the sabrelite's console; this board's is ttyAMA0.
IMAGE_AUTOLOGIN = os.path.join(os.path.dirname(__file__), "rootfs/etc/systemd/system/"
                               "serial-getty@ttymxc1.service.d/autologin.conf")
AUTOLOGIN = "/etc/systemd/system/serial-getty@ttyAMA0.service.d"
# How long a picture may take to change after a tap, on the slow emulated core.
TAP_BOUND_S = 20
# The port listing runs in the idle class: on a busy boot it waits until the
# boot leaves the core free.
LISTED_BOUND_S = 120
LISTED = "VimbroGui: start mark ports_listed"
# Power cuts while Connect is tapped: each is one more boot.
CONNECT_CUTS = 3
# After a hold (Disconnect or "Automatic reading" off) nothing may be opened
# for longer than a whole reconnect takes (about 2.5 s: the 2 s wait for DC
# data and the steps before it).
QUIET_S = 8
LINK_LOST_DROPIN = f"/etc/systemd/system/{UNIT}.d/link-lost.conf"
LINK_LOST_MS = 4000
# The first loss comes LINK_LOST_MS and 2 s after the link came up.
LOSS_BOUND_S = 120
# Taps that may land after the reconnect was through, before one lands in it.
LOSS_TRIES = 3
HELD = "link closed at the screen"
HOLD_LOG = "VimbroGui: link closed at the screen, the link is not watched"
AUTO_OFF_HELD = "automatic requests off at the screen"
AUTO_OFF_LOG = "VimbroGui: automatic requests off at the screen, the link is not watched"
OPENING = "simdc: opening"
RECONNECTING = ("DC data lost, reconnecting", "opening ", "waiting for the DC's answer",
                "waiting for DC data")
# The console's cell in the top-left corner, where its cursor sat over the window.
CURSOR_CELL = (0, 0, 8, 16)
# A kernel message the console prints (the board's level is quiet's 4: below
# it gets through), and lines enough to scroll the panel's whole terminal.
KERNEL_MESSAGE = "<2>vimbro screen test: a kernel message on the console"
CONSOLE_LINES = 40


def prepare_card(image_dir, card, debs):
    """A copy of the pristine image, sized for QEMU's SD card, with the
    packages in /root and root logged in on this board's console."""
    shutil.copyfile(os.path.join(image_dir, "rootfs.img"), card)
    size = os.path.getsize(card)
    os.truncate(card, 1 << (size - 1).bit_length())
    script = (f"mkdir {AUTOLOGIN}\nwrite {IMAGE_AUTOLOGIN} {AUTOLOGIN}/autologin.conf\ncd /root\n"
              + "".join(f"write {deb} {os.path.basename(deb)}\n" for deb in debs))
    subprocess.run(["debugfs", "-w", "-f", "-", card], input=script.encode(), check=True,
                   capture_output=True)


class Screen:
    """The board's display as the checks see it: pictures and taps."""

    def __init__(self, board, work):
        self.board = board
        self.dumps = tempfile.mkdtemp(dir=work, prefix="dumps-")
        self.n = 0

    def picture(self):
        self.n += 1
        path = os.path.join(self.dumps, f"{self.n:03}.ppm")
        self.board.screendump(path)
        return Picture(path)

    def tap(self, what):
        self.board.tap(*TAP[what])

    def wait(self, what, test, timeout=TAP_BOUND_S):
        """Polls pictures until test(picture) holds; returns that picture."""
        def poll():
            picture = self.picture()
            return picture if test(picture) else None
        return self.board.wait_for(what, poll, timeout)


def main():
    image_dir, work, figures_dir, debs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    reference = os.path.join(figures_dir, "xvfb-screen.png")
    card = os.path.join(work, "screen-card.img")
    prepare_card(image_dir, card, debs)
    dtb = os.path.join(work, "vexpress-panel.dtb")
    panel_dtb(image_dir, card, dtb)

    board = DisplayBoard(image_dir, card, work, boot_limit_s=1500, dtb=dtb)
    b = board
    run = Run(board)
    screen = Screen(board, work)
    fig = {}
    try:
        run.check("boot with the panel and the tablet", lambda: display(b))
        run.check("dpkg -i both packages", lambda: install(b))
        run.check(f"{UNIT} as installed connects and shows the screen as under Xvfb",
                  lambda: picture_on_board(b, screen, reference, figures_dir, fig))
        run.check("the screen is the runner's: no console cursor, and no kernel or console "
                  "message changes a pixel of the window", lambda: screen_alone(b, screen),
                  critical=False)
        run.check(f"tap Automatic reading off: the traffic stops, nothing opened for {QUIET_S} s; "
                  "on: the traffic goes on", lambda: automatic_reading(b, screen, fig),
                  critical=False)
        run.check("tap the selector and a port, then refresh: the listing comes back",
                  lambda: refresh(screen), critical=False)
        run.check("tap a port and Connect: record written, the DC asked to open it, "
                  "the status line names it",
                  lambda: connect(b, screen, fig), critical=False)
        run.check("sandbox: the unit reads the pointer, not the keyboard; nothing it writes "
                  "runs, memfd_create refused, /dev/shm and IPC its own",
                  lambda: sandbox_probe(b), critical=False)
        run.check("power cut: boots to the runner's screen, connects on the stored port; "
                  "the program's start marks", lambda: boot_figures(b, fig))
        for n in range(1, CONNECT_CUTS + 1):
            run.check(f"power cut {n} after Connect on the other port: "
                      "the record is one of the two", lambda: connect_cut(b, screen, fig),
                      critical=False)
        run.check(f"tap Disconnect while connected: nothing opened for {QUIET_S} s, "
                  "Connect connects again", lambda: disconnect_connected(b, screen, fig),
                  critical=False)
        run.check(f"link-lost: tap Disconnect while reconnecting: nothing opened for {QUIET_S} s, "
                  "Connect connects again", lambda: disconnect_reconnecting(b, screen, fig),
                  critical=False)
        run.check("the last boot's chart (systemd-analyze plot) and the unit's critical chain",
                  lambda: boot_chart(b, fig, figures_dir), critical=False)
    finally:
        board.power_cut()
    write_figures(fig, figures_dir)
    return 1 if run.failed else 0


def display(b):
    b.power_on()
    size = b.must("cat /sys/class/graphics/fb0/virtual_size").strip()
    expect(size == "800,480", f"/dev/fb0 is {size!r}, expected 800,480")
    # udev may still be loading the virtio input driver on a loaded host.
    b.wait_for("the virtio tablet among the input devices", lambda: "QEMU Virtio Tablet" in
               b.must("cat /proc/bus/input/devices") or None, 240)
    return "/dev/fb0 800x480, QEMU Virtio Tablet"


def picture_on_board(b, screen, reference, figures_dir, fig):
    env = b.show(UNIT, "Environment", "DropInPaths")
    expect("QT_QPA_PLATFORM=linuxfb" in env["Environment"] and not env["DropInPaths"],
           f"the unit is not as shipped: {env}")
    b.must(f"systemctl enable --now {UNIT}", timeout=180)
    pid, took = connected_after_start(b, UNIT)
    ports_listed(b)
    # As the Xvfb picture: a little after the link came up.
    time.sleep(1)
    picture = screen.picture()
    png = os.path.join(figures_dir, "board-screen.png")
    subprocess.run(["convert", picture.path, png], check=True)
    fig["rss_kib"] = int(b.must(f"grep VmRSS /proc/{pid}/status").split()[1])
    found = differences(png, reference)
    expect(not found, "; ".join(found) + f" (see {png})")
    expect(not pointer_shown(picture), f"a mouse pointer on the display (see {png})")
    return f"start to connected {took:.1f} s, layout as {os.path.basename(reference)}"


def differing_box(a, b):
    """The smallest box (x0, y0, x1, y1) holding every pixel in which two
    pictures differ, or None."""
    rows = [y for y in range(a.height) if a.region((0, y, a.width, y + 1)) !=
            b.region((0, y, b.width, y + 1))]
    if not rows:
        return None
    cols = [x for x in range(a.width)
            if any(a.pixel(x, y) != b.pixel(x, y) for y in range(rows[0], rows[-1] + 1))]
    return cols[0], rows[0], cols[-1] + 1, rows[-1] + 1


def screen_alone(b, screen):
    """With the traffic held, the window must not change: no blinking cursor,
    and nothing the console prints shows."""
    t_tap = b.uptime()
    screen.tap("automatic reading")
    b.wait_journal(UNIT, AUTO_OFF_LOG, t_tap, TAP_BOUND_S)
    console_moving(screen, False)
    try:
        # The cursor blinks: a few pictures over two of its periods.
        before = screen.picture()
        for _ in range(6):
            time.sleep(0.25)
            picture = screen.picture()
            box = differing_box(before, picture)
            expect(box is None, f"the window changed at {box} while held (see {picture.path})")
        expect(all(max(abs(c - g) for c, g in zip(picture.pixel(x, y), GREY)) <= 16
                   for x in range(CURSOR_CELL[0], CURSOR_CELL[2])
                   for y in range(CURSOR_CELL[1], CURSOR_CELL[3])),
               f"a cursor cell in the top-left corner (see {picture.path})")
        consoles = b.must("cat /sys/class/tty/console/active").split()
        expect("tty0" in consoles, f"the kernel prints to {consoles}, not to the panel's terminal")
        b.must(f"echo '{KERNEL_MESSAGE}' >/dev/kmsg && for i in $(seq {CONSOLE_LINES}); do "
               "echo \"a console message, line $i\"; done >/dev/tty1")
        time.sleep(2)
        after = screen.picture()
        box = differing_box(before, after)
        expect(box is None, f"the console drew at {box} over the window (see {after.path})")
    finally:
        screen.tap("automatic reading")
        console_moving(screen, True)
    return (f"no cursor cell; a kernel message (consoles {' '.join(consoles)}) and "
            f"{CONSOLE_LINES} lines on tty1 changed no pixel")


def input_nodes(b):
    """The event nodes that are keyboards and those that only point."""
    out = b.must("for n in /dev/input/event*; do echo \"${n#/dev/} $(udevadm info -q property "
                 "-n $n | grep -E '^ID_INPUT_(KEYBOARD|TOUCHSCREEN|TABLET|MOUSE)=1' | "
                 "cut -d= -f1 | tr '\\n' ' ')\"; done")
    keyboards, pointers = [], []
    for line in out.splitlines():
        node, *kinds = line.split()
        if "ID_INPUT_KEYBOARD" in kinds:
            keyboards.append(node)
        elif kinds:
            pointers.append(node)
    return keyboards, pointers


def sandbox_probe(b):
    keyboards, pointers = input_nodes(b)
    expect(keyboards and pointers, f"keyboards {keyboards}, pointers {pointers}")
    groups = b.must("stat -c '%n %G' " + " ".join(f"/dev/{n}" for n in keyboards + pointers))
    devices = {**{n: "denied" for n in keyboards}, **{n: "opened" for n in pointers},
               "fb0": "opened", "mem": "denied", "tty2": "denied"}
    report = run_probe(b, UNIT, list(devices), lambda b, t: connected_after_start(b, UNIT, after=t))
    return (check_report(report, devices, ["vimbro", "dialout", "video", "vimbro-pointer"])
            + "; " + ", ".join(groups.splitlines()))


def console_moving(screen, moving, timeout=TAP_BOUND_S):
    """Waits until two pictures half a second apart differ in the console
    (moving) or agree."""
    def poll():
        before = screen.picture().region(CONSOLE_TEXT)
        time.sleep(0.5)
        return (screen.picture().region(CONSOLE_TEXT) != before) == moving
    screen.board.wait_for("traffic " + ("going on" if moving else "stopped"), poll, timeout)


def automatic_reading(b, screen, fig):
    # The button's look tells little: the pointer rests on it after the tap.
    console_moving(screen, True)
    state, n = attempt(b.show(UNIT, "StatusText")["StatusText"])
    expect(state == "DC connected", f"status {state!r} before the tap")
    t_tap = b.uptime()
    screen.tap("automatic reading")
    b.wait_journal(UNIT, AUTO_OFF_LOG, t_tap, TAP_BOUND_S)
    console_moving(screen, False)
    # Once the link was up, "Automatic reading" off holds it: no reconnect
    # switches the requests on again behind the engineer's back.
    quiet = screen.picture().region(CONSOLE_TEXT)
    fig["quiet_auto_off_s"] = quiet_since_hold(b, AUTO_OFF_LOG)
    later = screen.picture()
    expect(later.region(CONSOLE_TEXT) == quiet,
           f"traffic on the console {fig['quiet_auto_off_s']:.1f} s after the hold "
           f"(see {later.path})")
    status = b.show(UNIT, "StatusText")["StatusText"]
    expect(attempt(status) == (AUTO_OFF_HELD, n), f"status {status!r}, attempt {n} before")
    screen.tap("automatic reading")
    console_moving(screen, True)
    return (f"traffic quiet, nothing opened {fig['quiet_auto_off_s']:.1f} s after the hold; "
            "going on after the second tap")


def ports_listed(b):
    """Waits for the running program's first port listing: until it comes the
    selector is empty, and the listing replaces it, an open list included.
    Returns the seconds from the program's start."""
    _, started = b.main_start(UNIT)
    return b.wait_journal(UNIT, LISTED, started, LISTED_BOUND_S) - started


def pick_port(screen, index, current=2):
    """Opens the selector, which shows entry current, and taps entry index."""
    shown = screen.picture()
    screen.tap("selector")
    # Open, the list's current entry lies highlighted over the selector.
    screen.wait("the selector's list open",
                lambda p: p.region(SELECTOR_TEXT) != shown.region(SELECTOR_TEXT))
    x, y = TAP["selector"]
    screen.board.tap(x, y + PORT_ENTRY_STEP * (index - current))

    def closed_on_another(p):
        return (p.region(SELECTOR_TEXT) != shown.region(SELECTOR_TEXT)
                and all(p.region(r) == shown.region(r) for r in (ABOVE_SELECTOR, BELOW_SELECTOR)))
    return screen.wait("the selector closed, showing another port", closed_on_another)


def refresh(screen):
    listed = screen.picture().region(SELECTOR_TEXT)
    pick_port(screen, 3)
    screen.tap("refresh")
    screen.wait("the selector back at its third entry", lambda p: p.region(SELECTOR_TEXT) == listed)
    return None


def connect(b, screen, fig):
    # systemd logs each status line from now on: the one naming the port lasts
    # only until the DC data answer.
    log_status(b)
    t_tap = b.uptime()
    pick_port(screen, 3)
    screen.tap("connect")
    record = b.wait_for("the record", lambda: b.must(f"cat {RECORD_FILE} 2>/dev/null || true"),
                        TAP_BOUND_S)
    m = re.fullmatch(r"s,5,115200,([^,]+),3,", record)
    expect(m, f"{RECORD_FILE} holds {record!r}")
    port = m.group(1)
    b.wait_journal(UNIT, f'simdc: opening "{port}"', t_tap, TAP_BOUND_S)
    status = f"waiting for DC data from {port}"
    b.wait_journal(UNIT, f"STATUS={status} (", t_tap, TAP_BOUND_S)
    files = b.must("ls -A /var/lib/vimbro").split()
    expect(files == ["comport.csv", "work"], f"/var/lib/vimbro holds {files}")
    fig["port"] = port
    fig["records"] = {record}
    now = b.show(UNIT, "StatusText")["StatusText"]
    return f"record {record!r}, the DC asked to open {port}, status {status!r}, now {now!r}"


def boot_figures(b, fig):
    b.watch_display(lambda path: is_runner(Picture(path)))
    b.power_cut()
    b.power_on()
    t0 = time.monotonic()
    up = b.uptime()
    offset = (t0 + time.monotonic()) / 2 - up
    connected_after_start(b, UNIT, bound=BOOT_CONNECT_BOUND_S)
    connected = b.journal_times(UNIT, CONNECTED)[0]
    shown = b.wait_for("the runner's first frame", lambda: b.shown_at, 60)
    fig["boot_frame_s"] = shown - offset
    fig["boot_connected_s"] = connected
    ports_listed(b)
    if "port" in fig:
        # By unit, not by process: on a loaded host the watchdog may have
        # restarted the program during the slow boot.
        opened = b.must(f"journalctl -b -u {UNIT} -o cat --no-pager | grep -F 'simdc: opening'")
        expect(f'"{fig["port"]}"' in opened, f"after the boot the DC was asked for {opened!r}")
    # The alternating-boot benchmark is too long for CI; what it reads off a
    # boot is produced here every time (the chart at the end of the run).
    fig["marks"] = start_marks(b)
    missing = missing_marks(fig["marks"])
    expect(not missing, f"start marks missing from the journal: {missing}")
    return (f"kernel start to the first frame {fig['boot_frame_s']:.1f} s, "
            f"to connected {connected:.1f} s; start marks as in the journal")


def boot_chart(b, fig, figures_dir):
    fig.update(chart(b, figures_dir))
    expect(UNIT in fig["chain"], f"no critical chain of {UNIT}: {fig['chain']!r}")
    return f"boot chart and the unit's critical chain in {figures_dir}"


def connect_cut(b, screen, fig):
    """Picks the other port and taps Connect off and on, once or more, then
    cuts the power at a random moment; after the boot the record must be
    byte for byte one of the two, and nothing else left in its folder."""
    expect("records" in fig, "Connect was never seen to store a record")
    records = fig["records"]
    _, took = connected_after_start(b, UNIT, bound=BOOT_CONNECT_BOUND_S)
    listed = ports_listed(b)
    # The start opened the stored port, checked Connect and selected the port.
    current = int(b.must(f"cat {RECORD_FILE}").split(",")[4])
    saves = random.randint(1, 3)
    for n in range(saves):
        if n:
            b.wait_for("the last Connect's record", lambda: b.must(
                f"cat {RECORD_FILE}").endswith(f",{current},"), TAP_BOUND_S)
        index = 1 if current == 3 else 3
        pick_port(screen, index, current)
        current = index
        # Off and at once on again: Disconnect holds the link, the Connect
        # after it opens the port picked and stores it.
        screen.tap("connect")
        screen.tap("connect")
        if len(records) < 2:
            def new_record():
                record = b.must(f"cat {RECORD_FILE}")
                return record if record not in records else None
            records.add(b.wait_for("the other port's record", new_record, TAP_BOUND_S))
    # The last tap stored a record: cut while its save may still be under way.
    delay = random.uniform(0, 2.5)
    time.sleep(delay)
    b.power_cut()
    b.power_on()
    record = b.must(f"cat {RECORD_FILE}")
    files = b.must("ls -A /var/lib/vimbro").split()
    expect(record in records, f"{RECORD_FILE} holds {record!r}, not one of {sorted(records)}")
    expect(files == ["comport.csv", "work"], f"/var/lib/vimbro holds {files}")
    kept = "the last Connect's" if record.endswith(f",{current},") else "the one before"
    fig.setdefault("connect_cuts", []).append("new" if kept == "the last Connect's" else "old")
    return (f"ports listed {listed:.1f} s and connected {took:.1f} s after the start; "
            f"{saves} saves, cut {delay:.2f} s after the last, record {kept}: {record!r}")


def pointer_shown(picture):
    """Whether a pointer (black and white) lies in a corner of bare background."""
    return any(max(abs(c - g) for c, g in zip(picture.pixel(x, y), GREY)) > 16
               for x0, y0, x1, y1 in POINTER_CORNERS
               for x in range(x0, x1) for y in range(y0, y1))


def statuses_since(b, after):
    """(board time, status line) of the unit's status lines after `after`."""
    log = b.must(f"journalctl -b -u {UNIT} -o short-monotonic --no-pager | "
                 "grep -F 'STATUS=' || true")
    return [(float(m.group(1)), m.group(3)) for m in STATUS.finditer(log)
            if float(m.group(1)) > after]


def stored_port(b):
    record = b.must(f"cat {RECORD_FILE}").strip()
    expect(re.fullmatch(r"s,5,115200,[^,]+,\d+,", record), f"{RECORD_FILE} holds {record!r}")
    return record.split(",")[3]


def quiet_since_hold(b, hold_log=HOLD_LOG):
    """Waits until the program's last hold (its log line hold_log) is QUIET_S
    old and fails on any port opened after it; returns the seconds since the
    hold."""
    def lines():
        # One stream, the program's: its order is the order things happened in.
        log = b.must(f"journalctl -b -u {UNIT} -o short-monotonic --no-pager | "
                     f"grep -F -e '{OPENING}' -e '{hold_log}' || true")
        return [(float(m.group(1)), m.group(2))
                for m in re.finditer(r"^\[\s*([\d.]+)\] (.*)$", log, re.M)]
    found = lines()
    holds = [i for i, (_, text) in enumerate(found) if hold_log in text]
    expect(holds, f'no "{hold_log}" in the journal')
    held_at = found[holds[-1]][0]
    b.wait_for(f"{QUIET_S} s after the hold", lambda: b.uptime() - held_at >= QUIET_S,
               QUIET_S + 60)
    found = lines()
    quiet = b.uptime() - held_at
    reopened = found[[i for i, (_, text) in enumerate(found) if hold_log in text][-1] + 1:]
    expect(not reopened, f"opened after the hold: {reopened}")
    return quiet


def connect_again(b, screen, held, port):
    """Taps Connect on a held link: the port is opened as attempt held + 1 and
    the link connects. Returns the seconds from the tap to "DC connected"."""
    t_tap = b.uptime()
    screen.tap("connect")

    def connected():
        found = statuses_since(b, t_tap)
        return next(((t, found) for t, status in found
                     if attempt(status)[0] == "DC connected"), None)
    t, found = b.wait_for('"DC connected" after Connect', connected, CONNECT_BOUND_S)
    first = attempt(found[0][1])
    expect(first == (f"waiting for DC data from {port}", held + 1),
           f"after Connect, status lines {[status for _, status in found]}")
    return t - t_tap


def disconnect_connected(b, screen, fig):
    connected_after_start(b, UNIT, bound=BOOT_CONNECT_BOUND_S)
    port = stored_port(b)
    log_status(b)
    state, n = attempt(b.show(UNIT, "StatusText")["StatusText"])
    expect(state == "DC connected", f"status {state!r} before the tap")
    t_tap = b.uptime()
    # The bring-up opened the stored port and checked the button: this tap unchecks it.
    screen.tap("connect")

    def held():
        return next((status for _, status in statuses_since(b, t_tap)
                     if attempt(status)[0] == HELD), None)
    status = b.wait_for("the hold", held, TAP_BOUND_S)
    expect(attempt(status) == (HELD, n), f"status {status!r} after the tap, attempt {n} before")
    fig["quiet_connected_s"] = quiet_since_hold(b)
    fig["connect_connected_s"] = connect_again(b, screen, n, port)
    picture = screen.picture()
    expect(not pointer_shown(picture), f"a mouse pointer on the display (see {picture.path})")
    return (f"nothing opened {fig['quiet_connected_s']:.1f} s after the hold; Connect to "
            f"\"DC connected\" {fig['connect_connected_s']:.1f} s")


def follow(b, limit_s):
    """Prints the unit's status lines on the console as they come, for at most
    limit_s; returns the follower's pid and where its output starts. Until
    unfollow(), the console carries its lines between commands' outputs."""
    start = b.offset()
    # timeout puts the pipeline in a group of its own, and ends the group.
    pid = b.spawn(f"exec timeout {limit_s} sh -c \"journalctl -f -n 0 -o short-monotonic "
                  f"-u {UNIT} | grep --line-buffered -F STATUS=\"")
    return pid, start


def unfollow(b, pid):
    b.must(f"kill {pid} 2>/dev/null; wait {pid} || true")


def tap_on_loss(b, screen):
    """Taps Disconnect as soon as the status line says the DC data are lost;
    returns the status line the hold came after and the hold's attempt."""
    pid, start = follow(b, LOSS_BOUND_S + TAP_BOUND_S + 60)
    try:
        def followed(text, at):
            return [m.group(3) for m in STATUS.finditer(text, at)]
        b.watch('"DC data lost, reconnecting"', lambda text, at: any(
            attempt(s)[0] == RECONNECTING[0] for s in followed(text, at)), LOSS_BOUND_S, start)
        screen.tap("connect")

        def hold(text, at):
            found = followed(text, at)
            i = next((i for i, s in enumerate(found) if attempt(s)[0] == HELD), None)
            return (found[i - 1], attempt(found[i])[1]) if i else None
        return b.watch("the hold", hold, TAP_BOUND_S, start)
    finally:
        unfollow(b, pid)


def disconnect_reconnecting(b, screen, fig):
    b.must(f"mkdir -p {os.path.dirname(LINK_LOST_DROPIN)} && printf '[Service]\\n"
           f"Environment=SIMDC_SCENARIO=link-lost SIMDC_LINK_LOST_MS={LINK_LOST_MS}\\n' "
           f">{LINK_LOST_DROPIN} && systemctl daemon-reload")
    try:
        log_status(b)
        b.must(f"systemctl restart {UNIT}", timeout=180)
        connected_after_start(b, UNIT, bound=BOOT_CONNECT_BOUND_S)
        port = stored_port(b)
        for n in range(1, LOSS_TRIES + 1):
            before, held = tap_on_loss(b, screen)
            if attempt(before)[0].startswith(RECONNECTING):
                break
            # The reconnect was through before the tap landed: hand the link
            # back and tap on the next loss.
            connect_again(b, screen, held, port)
        else:
            raise BoardError(f"{LOSS_TRIES} taps, none landed while reconnecting")
        fig["quiet_reconnecting_s"] = quiet_since_hold(b)
        fig["connect_reconnecting_s"] = connect_again(b, screen, held, port)
    finally:
        b.must(f"rm -f {LINK_LOST_DROPIN} && systemctl daemon-reload")
        b.must(f"systemctl restart {UNIT}", timeout=180)
    return (f"tap {n}: held after {before!r}; nothing opened {fig['quiet_reconnecting_s']:.1f} s "
            f"after the hold; Connect to \"DC connected\" {fig['connect_reconnecting_s']:.1f} s")


def write_figures(fig, figures_dir):
    rows = [("kernel start to the runner's first frame on the display", "boot_frame_s", "{:.1f} s"),
            ('kernel start to "VimbroGui: DC is connected"', "boot_connected_s", "{:.1f} s"),
            ("resident memory of VimbroGUI, connected", "rss_kib", "{} KiB"),
            ('"Automatic reading" off while connected: traffic quiet, no port opened after the '
             "hold for", "quiet_auto_off_s", "{:.1f} s"),
            ("Disconnect while connected: no port opened after the hold for", "quiet_connected_s",
             "{:.1f} s"),
            ('then Connect to "DC connected"', "connect_connected_s", "{:.1f} s"),
            ("Disconnect while reconnecting after a loss: no port opened after the hold for",
             "quiet_reconnecting_s", "{:.1f} s"),
            ('then Connect to "DC connected"', "connect_reconnecting_s", "{:.1f} s"),
            ("power cuts after tapped Connects: record found (new: the last Connect's, old: "
             "the one before)", "connect_cuts", "{}")]
    if "connect_cuts" in fig:
        cuts = fig["connect_cuts"]
        fig["connect_cuts"] = (f"{len(cuts)} cuts: {cuts.count('new')} new, {cuts.count('old')} "
                               f"old ({', '.join(cuts)})")
    when = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
    lines = [f"Measured {when} by `scripts/board-screen-test.sh`: QEMU `vexpress-a9` (Cortex-A9, "
             f"one core, 1 GiB) with an 800 × 480 panel, on a {os.cpu_count()}-core host, "
             "`vimbro-gui.service` as shipped (linuxfb), the simulated DC, a boot after a power "
             "cut. Times are the board's monotonic clock; the first frame is the first of the "
             "display's pictures, polled every half second, that shows the runner's window. "
             "Emulation is several times slower than the chip: read them as upper bounds.",
             "", "| Figure | Measured |", "|---|---|"]
    lines += [f"| {name} | {form.format(fig[key]) if key in fig else 'not measured'} |"
              for name, key, form in rows]
    if "marks" in fig:
        lines += ["", "Start marks of that boot (journal time; ms since exec as the program logs "
                  "them):", ""] + marks_table(fig["marks"])
    if "chain" in fig:
        lines += [""] + chain_block(fig)
    text = "\n".join(lines) + "\n"
    print(text, end="")
    with open(os.path.join(figures_dir, "board-screen.md"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    sys.exit(main())
