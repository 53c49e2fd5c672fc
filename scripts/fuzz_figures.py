#!/usr/bin/env python3
"""The fuzz run's figures as the fragment <build>/figures/fuzz.md: one table
row per target, the latest run of each target in this build folder, read
from the libFuzzer logs scripts/fuzz.sh keeps in <build>/fuzz-run/<target>/.

    python3 scripts/fuzz_figures.py <build folder> <target>...
"""
import datetime
import os
import re
import sys

HEADER = [
    "| Target | Ended (UTC) | Executions | Exec/s | Corpus (seeds → end) | Leak checking | Result |",
    "|---|---|---|---|---|---|---|",
]


def stat(log, name):
    match = re.search(rf"^stat::{name}: *(\d+)", log, re.M)
    return int(match.group(1)) if match else None


def forked_runs(log):
    """(executions, executions per second) of a run in jobs (-fork), whose
    parent prints no final statistics; (None, None) if it did not end."""
    jobs = re.findall(r"^#(\d+): cov:", log, re.M)
    took = re.search(r"^INFO: exiting: \d+ time: (\d+)s", log, re.M)
    if not jobs or not took:
        return None, None
    runs = int(jobs[-1])
    return runs, round(runs / max(1, int(took.group(1))))


def row(build, target):
    run = os.path.join(build, "fuzz-run", target)
    with open(os.path.join(run, "log"), encoding="utf-8", errors="replace") as f:
        log = f.read()
    replay = os.path.join(run, "leaks.log")
    runs, speed = stat(log, "number_of_executed_units"), stat(log, "average_exec_per_sec")
    if runs is None:
        runs, speed = forked_runs(log)
    seeds = re.search(r"INFO: +(\d+) files found|-fork=\d+: (\d+) seed inputs", log)
    end = re.findall(r"corp: (\d+)[/ ]", log)
    failed = re.search(r"property failed|ERROR: |Test unit written", log)
    if os.path.exists(replay):
        leaks = "on the corpus afterwards"
        with open(replay, encoding="utf-8", errors="replace") as f:
            failed = failed or re.search(r"ERROR: |Test unit written", f.read())
    else:
        leaks = "every input"
    when = datetime.datetime.fromtimestamp(os.path.getmtime(os.path.join(run, "log")),
                                           datetime.timezone.utc)
    result = "FAILED" if failed or runs is None else "passed"
    return (f"| `fuzz_{target}` | {when:%Y-%m-%d %H:%M} | {runs or 0:,} | {speed or 0:,} | "
            f"{(seeds.group(1) or seeds.group(2)) if seeds else '?'} → {end[-1] if end else '?'} | {leaks} | {result} |")


def main():
    build, targets = sys.argv[1], sys.argv[2:]
    path = os.path.join(build, "figures", "fuzz.md")
    rows = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                match = re.match(r"^\| `fuzz_([a-z_]+)` \|", line)
                if match:
                    rows[match.group(1)] = line.rstrip("\n")
    for target in targets:
        rows[target] = row(build, target)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(HEADER + [rows[t] for t in sorted(rows)]) + "\n")


if __name__ == "__main__":
    main()
