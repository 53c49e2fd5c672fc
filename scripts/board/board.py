"""The emulated i.MX6 board: QEMU `sabrelite` booting a raw card image, driven
through its serial console (the board's second UART) on a unix socket.

QEMU is started and ended by its own pid only. Every boot runs under a hard
limit: the kernel ends QEMU once it has used its CPU seconds (even if this
driver dies), and the driver ends it by pid at its wall-clock deadline.
"""
import os
import re
import resource
import signal
import socket
import subprocess
import threading
import time

PROMPT = re.compile(r"root@vimbro-board:[^\n]*# ")


class BoardError(Exception):
    pass


class Board:
    def __init__(self, image_dir, card, work, boot_limit_s):
        self.image_dir = image_dir
        self.card = card
        self.work = work
        self.boot_limit_s = boot_limit_s
        self.sock_path = os.path.join(work, "console.sock")
        self.console_log = open(os.path.join(work, "console.log"), "a", encoding="latin-1")
        self.qemu = None
        self.sock = None
        self.reader = None
        self.text = ""
        self.cond = threading.Condition()
        self.commands = 0
        self.boots = 0
        self.started_at = 0.0

    # -- power

    def power_on(self):
        """Boots the card; returns the seconds from power on to the shell prompt."""
        self._claim_socket_path()
        self.boots += 1
        self.console_log.write(f"\n===== boot {self.boots} =====\n")
        args = self.qemu_args()
        limit = self.boot_limit_s

        def hard_limit():
            resource.setrlimit(resource.RLIMIT_CPU, (limit, limit))

        self.qemu = subprocess.Popen(args, preexec_fn=hard_limit, stdin=subprocess.DEVNULL,
                                     stdout=self.console_log, stderr=subprocess.STDOUT)
        self.started_at = time.monotonic()
        threading.Thread(target=self._deadline, args=(self.qemu, limit), daemon=True).start()
        self.sock = self._connect()
        with self.cond:
            self.text = ""
        self.reader = threading.Thread(target=self._read, args=(self.sock,), daemon=True)
        self.reader.start()
        self.expect(PROMPT, 400, 0)
        prompt_s = time.monotonic() - self.started_at
        # No echo, no prompt, no job notices: the console then carries only
        # what commands print.
        self.sock.sendall(b"stty -echo cols 400; set +m; export PS1= PS2= SYSTEMD_PAGER=cat "
                          b"SYSTEMD_COLORS=0 TERM=dumb; dmesg -n 1\n")
        self.sh("true")
        return prompt_s

    def qemu_args(self):
        d = self.image_dir
        cmdline = ("console=ttymxc1,115200 root=LABEL=vimbro-root rw rootwait quiet "
                   "systemd.show_status=false")
        return ["qemu-system-arm", "-M", "sabrelite", "-smp", "1", "-m", "1G", "-nic", "none",
                "-display", "none", "-monitor", "none",
                "-serial", "null", "-serial", f"unix:{self.sock_path},server=on,wait=on",
                "-kernel", f"{d}/vmlinuz", "-initrd", f"{d}/initrd.img", "-dtb", f"{d}/board.dtb",
                "-append", cmdline,
                "-drive", f"file={self.card},if=none,id=card,format=raw",
                "-device", "sd-card,drive=card"]

    def power_cut(self):
        """Ends QEMU without a shutdown, as a power cut would. Afterwards the
        console text holds everything the board sent before the cut."""
        if self.qemu and self.qemu.poll() is None:
            os.kill(self.qemu.pid, signal.SIGKILL)
            self.qemu.wait()
        self.qemu = None
        if self.reader:
            self.reader.join(10)
            self.reader = None
        if self.sock:
            self.sock.close()
            self.sock = None

    def _deadline(self, qemu, limit):
        try:
            qemu.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            self.console_log.write("\n===== boot time limit reached, QEMU ended =====\n")
            os.kill(qemu.pid, signal.SIGKILL)

    def _claim_socket_path(self):
        if os.path.exists(self.sock_path):
            probe = socket.socket(socket.AF_UNIX)
            try:
                probe.connect(self.sock_path)
                raise BoardError(f"{self.sock_path} is in use by another program")
            except (ConnectionRefusedError, FileNotFoundError):
                os.unlink(self.sock_path)
            finally:
                probe.close()

    def _connect(self):
        for _ in range(200):
            if self.qemu.poll() is not None:
                raise BoardError(f"QEMU ended at once (exit {self.qemu.returncode}), see console.log")
            try:
                s = socket.socket(socket.AF_UNIX)
                s.connect(self.sock_path)
                return s
            except (FileNotFoundError, ConnectionRefusedError):
                s.close()
                time.sleep(0.1)
        raise BoardError("QEMU's console socket never appeared")

    def _read(self, sock):
        while True:
            try:
                data = sock.recv(4096)
            except OSError:
                data = b""
            text = data.decode("latin-1").replace("\r", "")
            self.console_log.write(text)
            self.console_log.flush()
            with self.cond:
                self.text += text
                self.cond.notify_all()
            if not data:
                return

    # -- console

    def offset(self):
        """Where the console text ends now: a start for expect and watch."""
        with self.cond:
            return len(self.text)

    def since(self, start):
        with self.cond:
            return self.text[start:]

    def watch(self, what, find, timeout, start):
        """Waits until find(console text, start) returns something true, and
        returns it; tried again on every piece the console prints."""
        end = time.monotonic() + timeout
        with self.cond:
            while True:
                value = find(self.text, start)
                if value:
                    return value
                left = end - time.monotonic()
                if left <= 0 or self.qemu is None or self.qemu.poll() is not None:
                    raise BoardError(f"console: no {what} within {timeout} s")
                self.cond.wait(min(left, 1.0))

    def expect(self, pattern, timeout, start):
        """Waits for pattern in what the console printed after offset start."""
        return self.watch(repr(pattern.pattern), pattern.search, timeout, start)

    def sh(self, command, timeout=120):
        """Runs a shell command on the board; returns (exit status, output)."""
        self.commands += 1
        n = self.commands
        with self.cond:
            start = len(self.text)
        self.sock.sendall(f'{{ {command}\n}} 2>&1; echo "@@$?@@{n}"\n'.encode())
        m = self.expect(re.compile(rf"@@(\d+)@@{n}\n"), timeout, start)
        return int(m.group(1)), self.text[start:m.start()]

    def must(self, command, timeout=120):
        rc, out = self.sh(command, timeout)
        if rc != 0:
            raise BoardError(f"`{command}` failed ({rc}): {out.strip()[-600:]}")
        return out

    def spawn(self, command):
        """Starts command in the background on the board, its output to the
        console; returns its pid."""
        out = self.must(f"( {command} ) & echo \"@pid $!\"")
        return int(re.search(r"^@pid (\d+)$", out, re.M).group(1))

    # -- systemd

    def show(self, unit, *props):
        out = self.must(f"systemctl show {unit} " + " ".join(f"-p {p}" for p in props))
        return dict(line.split("=", 1) for line in out.splitlines() if "=" in line)

    def uptime(self):
        return float(self.must("cut -d' ' -f1 /proc/uptime").split()[0])

    def journal_times(self, unit, text):
        """Monotonic seconds of this boot's journal lines of unit containing text."""
        out = self.must(f"journalctl -b -u {unit} -o short-monotonic --no-pager | "
                        f"grep -F '{text}' || true")
        return [float(m.group(1)) for m in re.finditer(r"^\[\s*([\d.]+)\]", out, re.M)]

    def wait_for(self, what, poll, timeout):
        """Polls until poll() returns something true, once a second."""
        end = time.monotonic() + timeout
        while True:
            value = poll()
            if value:
                return value
            if time.monotonic() > end:
                raise BoardError(f"no {what} within {timeout} s")
            time.sleep(1)

    def wait_journal(self, unit, text, after, timeout):
        """Monotonic time of the first line of unit with text after `after`."""
        def poll():
            times = [t for t in self.journal_times(unit, text) if t > after]
            return times[0] if times else None
        return self.wait_for(f'"{text}" from {unit}', poll, timeout)

    def main_start(self, unit):
        """MainPID and monotonic start time of the unit's running program."""
        p = self.show(unit, "MainPID", "ExecMainStartTimestampMonotonic")
        return int(p["MainPID"]), int(p["ExecMainStartTimestampMonotonic"]) / 1e6

    def wait_new_main(self, unit, old_pid, timeout):
        def poll():
            pid, started = self.main_start(unit)
            return (pid, started) if pid not in (0, old_pid) else None
        return self.wait_for(f"new main process of {unit}", poll, timeout)
