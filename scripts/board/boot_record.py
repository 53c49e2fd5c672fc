"""What one boot of the emulated display board tells about the window's
unit: the program's start marks from the journal, the boot chart
(systemd-analyze plot) and the unit's critical chain. Shared by the
benchmark of alternating boots and the screen test, which produces them in
every CI run."""
import base64
import gzip
import os
import re

UNIT = "vimbro-gui.service"
BOOT_BOUND_S = 400
MARK = re.compile(r"^\[\s*([\d.]+)\] .*VimbroGui: start mark (\w+) (\d+)$", re.M)
# The first four in this order; the last three in any.
MARKS = ("exec", "application_made", "plugin_loaded", "window_built", "first_frame", "first_tick",
         "ports_listed")


def start_marks(b):
    """[(name, ms since exec, board monotonic s)] of this boot's first start of the unit."""
    log = b.must(f"journalctl -b -u {UNIT} -o short-monotonic --no-pager")
    marks = []
    for t, name, ms in MARK.findall(log):
        if any(name == seen for seen, _, _ in marks):
            break  # a restart: its marks are another start's
        marks.append((name, int(ms), float(t)))
    return marks


def missing_marks(marks):
    names = [name for name, _, _ in marks]
    return [name for name in MARKS if name not in names]


def utf8(text):
    # The console's text is read as Latin-1, byte for byte.
    return text.encode("latin-1").decode("utf-8")


def wait_boot_done(b, bound_s=BOOT_BOUND_S):
    # One command that waits, not a poll: the board has one core to boot with.
    b.must("systemctl is-system-running --wait || true", timeout=bound_s)


def chart(b, figures_dir):
    """The boot chart as SVG into figures_dir, and the texts of the chain;
    systemd draws it only once the boot is done."""
    wait_boot_done(b)
    encoded = b.must("systemd-analyze plot | gzip -c | base64 -w0; echo", timeout=300)
    with open(os.path.join(figures_dir, "boot-chart.svg"), "wb") as f:
        f.write(gzip.decompress(base64.b64decode(encoded.strip())))
    return {"chain": utf8(b.must(f"systemd-analyze critical-chain {UNIT}", timeout=300)).strip(),
            "time": utf8(b.must("systemd-analyze time", timeout=300)).strip(),
            "fb0_unit": b.must("systemctl show dev-fb0.device -p SysFSPath -p ActiveState").split()}


def marks_table(marks):
    lines = ["| mark | board monotonic | since exec |", "|---|---|---|"]
    return lines + [f"| {name} | {t:.3f} s | {ms} ms |" for name, ms, t in marks]


def chain_block(fig):
    return ([f"`systemd-analyze critical-chain {UNIT}` in that boot (`systemd-analyze time`: "
             + " ".join(fig["time"].split()) + "):", "", "```", fig["chain"], "```"])
