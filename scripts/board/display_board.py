"""The emulated board with a display: QEMU `vexpress-a9` (Cortex-A9, one core,
1 GiB) whose PL111 display controller drives an 800 x 480 panel, with a
virtio tablet for taps and a virtio keyboard. The serial console is the first
UART; the screen and the taps go through QMP, on a socket of this run's own.

Debian's armmp kernel has the PL111 framebuffer driver, which needs a panel
in the device tree, while the board's own tree points the controller at a
DVI transmitter: panel_dtb() makes that node a panel, from the tree in the
image.
"""
import json
import os
import re
import socket
import subprocess
import threading
import time

from board import Board, BoardError

# 20 MHz keeps 32 bits per pixel within the controller's memory bandwidth.
PANEL_COMPATIBLE = 'compatible = "panel-dpi";'
PANEL_TIMING = """
panel-timing {
clock-frequency = <20000000>;
hactive = <800>; vactive = <480>;
hfront-porch = <40>; hback-porch = <40>; hsync-len = <48>;
vfront-porch = <13>; vback-porch = <29>; vsync-len = <3>;
};"""
TRANSMITTER = "dvi-transmitter@39"
TRANSMITTER_COMPATIBLE = 'compatible = "sil,sii9022-tpi\\0sil,sii9022";'
CONTROLLER = "clcd@10020000"
SECOND_CONTROLLER = "clcd@1f000"
# QMP's absolute axes run from 0 to this.
AXIS_MAX = 0x7fff


def panel_dtb(image_dir, card, out):
    """Writes to out the image's vexpress-a9 tree with an 800 x 480 panel on
    the daughterboard's display controller and the motherboard's one off."""
    version = open(os.path.join(image_dir, "kernel-version")).read().strip()
    shipped = out + ".shipped"
    subprocess.run(["debugfs", "-R", f"dump /usr/lib/linux-image-{version}/vexpress-v2p-ca9.dtb "
                    f"{shipped}", card], check=True, capture_output=True)
    if not os.path.getsize(shipped):
        raise BoardError(f"no vexpress-v2p-ca9.dtb for kernel {version} in the image")
    dts = subprocess.run(["dtc", "-q", "-I", "dtb", "-O", "dts", shipped], check=True,
                         capture_output=True, text=True).stdout
    dts = patch_tree(dts)
    subprocess.run(["dtc", "-q", "-I", "dts", "-O", "dtb", "-o", out, "-"], input=dts, check=True,
                   capture_output=True, text=True)


def patch_tree(dts):
    """The two node edits on the decompiled tree; fails unless each node is
    found once and the controller's endpoint leads to the transmitter."""
    _, body, end = _node(dts, TRANSMITTER)
    node = dts[body:end]
    _, controller, controller_end = _node(dts, CONTROLLER)
    remote = re.search(r"remote-endpoint = <(0x[0-9a-f]+)>;", dts[controller:controller_end])
    if TRANSMITTER_COMPATIBLE not in node or not remote or \
            f"phandle = <{remote.group(1)}>;" not in node:
        raise BoardError(f"device tree: {CONTROLLER} does not lead to a sii9022 at {TRANSMITTER}")
    node = node.replace(TRANSMITTER_COMPATIBLE, PANEL_COMPATIBLE) + PANEL_TIMING
    dts = dts[:body] + node + dts[end:]
    _, body, _ = _node(dts, SECOND_CONTROLLER)
    return dts[:body] + 'status = "disabled";\n' + dts[body:]


def _node(dts, name):
    """Offsets of the one node called name: its line, its body, its closing brace."""
    found = list(re.finditer(rf"^([ \t]*){re.escape(name)} {{\n", dts, re.M))
    if len(found) != 1:
        raise BoardError(f"device tree: {len(found)} nodes called {name}, expected one")
    m = found[0]
    return m.start(), m.end(), dts.index(f"\n{m.group(1)}}};", m.end())


class DisplayBoard(Board):
    def __init__(self, image_dir, card, work, boot_limit_s, dtb):
        super().__init__(image_dir, card, work, boot_limit_s)
        self.dtb = dtb
        self.qmp_path = os.path.join(work, "qmp.sock")
        self.qmp_sock = None
        self.qmp_file = None
        self.qmp_lock = threading.Lock()
        self.display_test = None
        self.shown_at = None

    def qemu_args(self):
        d = self.image_dir
        # The kernel prints to the panel's terminal too, as on a board with a
        # screen; the login and /dev/console are the serial line's.
        cmdline = ("console=tty0 console=ttyAMA0,115200 root=LABEL=vimbro-root rw rootwait quiet "
                   "systemd.show_status=false")
        return ["qemu-system-arm", "-M", "vexpress-a9", "-smp", "1", "-m", "1G", "-nic", "none",
                "-display", "none", "-monitor", "none", "-audiodev", "none,id=silent",
                "-serial", f"unix:{self.sock_path},server=on,wait=on",
                "-qmp", f"unix:{self.qmp_path},server=on,wait=off",
                "-kernel", f"{d}/vmlinuz", "-initrd", f"{d}/initrd.img", "-dtb", self.dtb,
                "-append", cmdline,
                "-drive", f"file={self.card},if=sd,format=raw",
                "-global", "virtio-mmio.force-legacy=false",
                "-device", "virtio-tablet-device",
                # A keyboard, which the window's unit must not read.
                "-device", "virtio-keyboard-device"]

    def _claim_socket_path(self):
        for path in (self.qmp_path, self.sock_path):
            if os.path.exists(path):
                probe = socket.socket(socket.AF_UNIX)
                try:
                    probe.connect(path)
                    raise BoardError(f"{path} is in use by another program")
                except (ConnectionRefusedError, FileNotFoundError):
                    os.unlink(path)
                finally:
                    probe.close()

    def _connect(self):
        # QEMU holds the guest until the console is connected; QMP is up by then.
        console = super()._connect()
        self.qmp_sock = socket.socket(socket.AF_UNIX)
        self.qmp_sock.connect(self.qmp_path)
        self.qmp_file = self.qmp_sock.makefile("rw", encoding="utf-8")
        self._qmp_reply()  # the greeting
        self.qmp("qmp_capabilities")
        if self.display_test:
            self.shown_at = None
            threading.Thread(target=self._watch, args=(self.qemu,), daemon=True).start()
        return console

    def watch_display(self, test):
        """From the next power on, polls the display until test(picture file)
        holds and keeps the host's monotonic time of that picture in shown_at."""
        self.display_test = test

    def _watch(self, qemu):
        picture = os.path.join(self.work, "watch.ppm")
        while qemu.poll() is None:
            try:
                self.screendump(picture)
            except (BoardError, OSError, ValueError):
                return
            taken = time.monotonic()
            if self.display_test(picture):
                self.shown_at = taken
                return
            time.sleep(0.5)

    def power_cut(self):
        super().power_cut()
        with self.qmp_lock:
            if self.qmp_sock:
                self.qmp_file.close()
                self.qmp_sock.close()
                self.qmp_sock = self.qmp_file = None

    # -- QMP

    def qmp(self, command, **arguments):
        with self.qmp_lock:
            if not self.qmp_file:
                raise BoardError("QMP is not connected")
            self.qmp_file.write(json.dumps({"execute": command, "arguments": arguments}) + "\n")
            self.qmp_file.flush()
            return self._qmp_reply()

    def _qmp_reply(self):
        while True:
            line = self.qmp_file.readline()
            if not line:
                raise BoardError("QMP connection closed")
            msg = json.loads(line)
            if "error" in msg:
                raise BoardError(f"QMP: {msg['error'].get('desc')}")
            if "return" in msg or "QMP" in msg:
                return msg.get("return")

    def screendump(self, ppm):
        """The display's picture now, as a PPM file."""
        self.qmp("screendump", filename=ppm)

    def tap(self, x, y, width=800, height=480):
        """A finger on pixel (x, y) of the display, down and up. A finger leaves
        no pointer behind: the pointer then rests in the bottom right corner,
        where it hides nothing and hovers over no widget."""
        # Not sent to the tablet by name: QEMU takes that only for a device
        # bound to a display, and the board's display controller has no name.
        # The tablet is the only absolute device, and the last one that the
        # guest switched on, so it gets the button too.
        for events in (self._at(x, y, width, height) + [self._button(True)],
                       [self._button(False)],
                       self._at(width - 1, height - 1, width, height)):
            self.qmp("input-send-event", events=events)
            time.sleep(0.15)

    @staticmethod
    def _at(x, y, width, height):
        return [{"type": "abs", "data": {"axis": "x", "value": round((x + 0.5) * AXIS_MAX / width)}},
                {"type": "abs", "data": {"axis": "y", "value": round((y + 0.5) * AXIS_MAX / height)}}]

    @staticmethod
    def _button(down):
        return {"type": "btn", "data": {"down": down, "button": "left"}}
