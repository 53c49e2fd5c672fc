"""A probe run as a unit's first command (ExecStartPre shares the program's
user, groups, namespaces, mounts, device policy and system call filter): it
reports which device nodes it can open for reading, whether a program it
writes into each writable folder runs, whether memfd_create is refused, its
groups, and whether /dev/shm and /dev/mqueue are the host's."""
import base64
import os
import re

from board import BoardError

SCRIPT = "/run/vimbro-sandbox-probe.sh"
# What the state and runtime folders, the private /tmp and /dev/shm let
# the program write; none of it may run.
WRITABLE = ("/var/lib/vimbro/work", "/run/vimbro", "/tmp", "/var/tmp", "/dev/shm")
IPC = ("/dev/shm", "/dev/mqueue")
# "[  12.345] host sh[678]: probe <kind> <what> <result>"
LINE = re.compile(r"^\[\s*([\d.]+)\] [^:]*: probe (\S+) (\S+) (.*)$", re.M)
# 385 is memfd_create on 32-bit ARM (EABI); perl is in every Debian system.
PROBE = r"""
for d in "$@"; do
    if dd if=/dev/$d of=/dev/null count=0 iflag=nonblock 2>/dev/null; then r=opened; else r=denied; fi
    echo "probe device $d $r"
done
for dir in WRITABLE; do
    f=$dir/probe-exec
    if cat /bin/true >$f 2>/dev/null && chmod 700 $f; then
        if out=$($f 2>&1); then r=ran; else r="refused (${out##*: })"; fi
        rm -f $f
    else
        r=unwritable
    fi
    echo "probe exec $dir $r"
done
perl -e 'my $name = "probe"; my $r = syscall(385, $name, 0); print "probe syscall memfd_create ", $r < 0 ? "refused ($!)" : "made", "\n"'
echo "probe groups id $(id -nG)"
for dir in IPC; do
    if [ -e $dir/probe-host ]; then r=shared; else r=private; fi
    : >$dir/probe-unit 2>/dev/null || true
    echo "probe ipc $dir $r"
done
""".replace("WRITABLE", " ".join(WRITABLE)).replace("IPC", " ".join(IPC))


def run_probe(b, unit, devices, started):
    """Restarts unit with the probe before its program; started(b, after)
    waits until the program is up. Returns the probe's report as
    {kind: {what: result}} (groups: {"id": the group names}). The drop-in is
    gone afterwards, the unit running without it only after its next start."""
    drop_in = f"/run/systemd/system/{unit}.d/sandbox-probe.conf"
    conf = f"[Service]\nExecStartPre=/bin/sh {SCRIPT} {' '.join(devices)}\n"
    files = ((SCRIPT, PROBE), (drop_in, conf))
    b.must(f"mkdir -p {os.path.dirname(drop_in)} && " + " && ".join(
        f"echo {base64.b64encode(text.encode()).decode()} | base64 -d >{path}"
        for path, text in files) + " && systemctl daemon-reload")
    marks = " ".join(f"{d}/probe-host" for d in IPC)
    left = " ".join(f"{d}/probe-unit" for d in IPC)
    try:
        b.must(f"rm -f {left} && for f in {marks}; do : >$f; done")
        t = b.uptime()
        b.must(f"systemctl restart {unit}", timeout=180)
        started(b, t)
        log = b.must(f"journalctl -b -u {unit} -o short-monotonic --no-pager | "
                     "grep -F ': probe ' || true")
        seen_by_host = b.must(f"ls {left} 2>/dev/null || true").split()
    finally:
        b.must(f"rm -f {drop_in} {SCRIPT} {marks} {left} && systemctl daemon-reload")
    report = {}
    for m in LINE.finditer(log):
        if float(m.group(1)) > t:
            report.setdefault(m.group(2), {})[m.group(3)] = m.group(4)
    for path in seen_by_host:
        report.setdefault("host sees", {})[path] = "yes"
    if not report:
        raise BoardError(f"no probe lines in the journal of {unit}")
    return report


def check_report(report, devices, groups):
    """Fails unless the devices opened as devices says ({name: "opened" or
    "denied"}), nothing written ran, memfd_create was refused, the groups are
    exactly groups and /dev/shm and /dev/mqueue are the unit's own. Returns a
    summary."""
    problems = []
    seen = report.get("device", {})
    if seen != devices:
        problems.append(f"devices {seen}, expected {devices}")
    ran = {d: r for d, r in report.get("exec", {}).items() if not r.startswith("refused")}
    if ran or set(report.get("exec", {})) != set(WRITABLE):
        problems.append(f"write then run: {report.get('exec')}")
    memfd = report.get("syscall", {})
    if not any(r.startswith("refused") for r in memfd.values()):
        problems.append(f"memfd_create {memfd or 'not tried'}")
    found = report.get("groups", {}).get("id", "").split()
    if sorted(found) != sorted(groups):
        problems.append(f"groups {found}, expected {groups}")
    ipc = report.get("ipc", {})
    if ipc != {d: "private" for d in IPC} or report.get("host sees"):
        problems.append(f"ipc {ipc}, host sees {report.get('host sees', {})}")
    if problems:
        raise BoardError("; ".join(problems))
    parts = [", ".join(f"{d} {r}" for d, r in devices.items()),
             f"written then run refused in {', '.join(WRITABLE)} "
             f"{report['exec'][WRITABLE[0]][len('refused '):]}",
             f"memfd_create {next(iter(memfd.values()))}", f"groups {' '.join(found)}",
             "/dev/shm and /dev/mqueue private"]
    return "; ".join(p for p in parts if p)
