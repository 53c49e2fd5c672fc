#!/usr/bin/env python3
"""The benchmark's figures from the raw output scripts/bench.sh leaves in its
output folder: medians, ratios to the references of the same run, verdicts
against the targets and where the connected ticks go (callgrind). Prints the
table and writes the fragments bench.md, floor.md, tick-cost.md and
tick-gaps.md, saves.md (those of the parts measured) for scripts/figures.py.

    python3 scripts/bench_stats.py <output folder> <figures folder> <repository root>
        --runs N --cpu-turns N --hold-ticks N --tick-ms N --soak-minutes N [--parts "main tick-cost tick-gaps saves"]
"""
import argparse
import glob
import os
import re
import subprocess
import sys


def median(values):
    """The middle value as it was printed; the mean of the two middle ones
    for an even count."""
    ordered = sorted(values, key=float)
    if not ordered:
        raise SystemExit("bench_stats.py: no values")
    middle = len(ordered) // 2
    if len(ordered) % 2:
        return ordered[middle]
    return "%.6g" % ((float(ordered[middle - 1]) + float(ordered[middle])) / 2)


def ratio(a, b):
    return "%.2f" % (float(a) / float(b))


def verdict(value, target):
    return "met" if float(value) <= target else "MISSED"


class Launches:
    """The "key value" lines bench/launch printed for one program, all runs."""

    def __init__(self, out, name):
        with open(os.path.join(out, name + ".tmp"), encoding="utf-8") as f:
            self.lines = [line.split() for line in f]

    def all(self, key):
        return [fields[1] for fields in self.lines if len(fields) >= 2 and fields[0] == key]

    def median(self, key):
        return median(self.all(key))


def key_value(path, key):
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 2 and fields[0] == key:
                return fields[1]
    raise SystemExit(f"bench_stats.py: no {key} in {path}")


def callgrind(out, name, pattern, root):
    """All instructions of the measured ticks and the lines of the profile
    that match the pattern, for one program."""
    profiles = sorted(glob.glob(os.path.join(out, f"callgrind.{name}.*")))
    # The launcher's own process writes an empty profile; the program's has totals.
    profile = next(p for p in profiles if re.search(r"^totals: [1-9]", open(p).read(), re.M))
    totals = int(re.search(r"^totals: (\d+)", open(profile).read(), re.M).group(1))
    annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", profile],
                               capture_output=True, text=True).stdout
    annotated = annotated.split("Auto-annotated source")[0]
    rows = []
    for line in annotated.splitlines():
        if not re.match(r"^ *[0-9,]+ \(", line) or not re.search("PROGRAM TOTALS|" + pattern, line):
            continue
        if "  runner/" in line:
            continue
        # Paths of this machine stay out of the notes: sources relative to
        # the repository, no object files.
        line = line.replace(root + "/", "")
        # A build through ccache names sources relative to the build folder.
        line = re.sub(r"[^ ]*\.\./\.\./", "", line)
        line = re.sub(r"\) \[[^]]*\]$", ")", line).replace("(QPaintEvent*)", "")
        # The same function by two names of its file: listed once.
        if rows and rows[-1].split("  ", 1)[-1] == line.split("  ", 1)[-1]:
            continue
        rows.append(line)
    return totals, rows[:16]


def table(out, args):
    floor = key_value(os.path.join(out, "floor.txt"), "floor_ms")
    gui, daemon = Launches(out, "gui"), Launches(out, "daemon")
    minimal = Launches(out, "minimal")
    harness_startup, minimal_startup = Launches(out, "harness_startup"), Launches(out, "minimal_startup")
    gui_off, minimal_off = Launches(out, "gui_offscreen"), Launches(out, "minimal_offscreen")

    def per_tick_us(name):
        return median(["%.0f" % (float(ms) * 1000 / args.hold_ticks)
                       for ms in Launches(out, name).all("hold_cpu_ms")])

    f = {
        "gui_connected": gui.median("until_ms"), "daemon_connected": daemon.median("until_ms"),
        "shown": harness_startup.median("shown_ms"), "tick1": harness_startup.median("first_tick_ms"),
        "min_shown": minimal_startup.median("shown_ms"), "min_tick1": minimal_startup.median("first_tick_ms"),
        "gui_rss": gui.median("maxrss_kib"), "daemon_rss": daemon.median("maxrss_kib"),
        "min_rss": minimal.median("maxrss_kib"),
        "gui_rss_off": gui_off.median("maxrss_kib"), "min_rss_off": minimal_off.median("maxrss_kib"),
        "tick_us": per_tick_us("cpu_gui"), "ref_tick_us": per_tick_us("cpu_reference"),
        "daemon_tick_us": per_tick_us("cpu_daemon"),
    }
    f["tick_pct"] = "%.2f" % (float(f["tick_us"]) / (10 * args.tick_ms))  # per cent of one tick

    pairs = {
        "connected": ("gui_connected", "floor"), "daemon": ("daemon_connected", "floor"),
        "shown": ("shown", "min_shown"), "tick1": ("tick1", "min_tick1"),
        "gui_rss": ("gui_rss", "min_rss"), "daemon_rss": ("daemon_rss", "min_rss"),
        "gui_rss_off": ("gui_rss_off", "min_rss_off"), "tick": ("tick_us", "ref_tick_us"),
        "daemon_tick": ("daemon_tick_us", "ref_tick_us"),
    }
    f["floor"] = floor
    r = {name: ratio(f[a], f[b]) for name, (a, b) in pairs.items()}

    runs, turns, ticks = args.runs, args.cpu_turns, args.hold_ticks
    rows = [
        "| Figure | Measured | Reference (same run) | Ratio | Target | |",
        "|---|---|---|---|---|---|",
        f"| start to \"DC is connected\", VimbroGUI (median of {runs}) | {f['gui_connected']} ms | floor {floor} ms | {r['connected']} | ≤ 1.10 | {verdict(r['connected'], 1.10)} |",
        f"| start to \"DC is connected\", dVimbro (median of {runs}) | {f['daemon_connected']} ms | floor {floor} ms | {r['daemon']} | ≤ 1.10 | {verdict(r['daemon'], 1.10)} |",
        f"| start to window shown (median of {runs}) | {f['shown']} ms | minimal window {f['min_shown']} ms | {r['shown']} | ≤ 1.25 | {verdict(r['shown'], 1.25)} |",
        f"| start to first tick (median of {runs}) | {f['tick1']} ms | minimal window {f['min_tick1']} ms | {r['tick1']} | ≤ 1.25 | {verdict(r['tick1'], 1.25)} |",
        f"| peak resident memory, VimbroGUI | {f['gui_rss']} KiB | minimal window {f['min_rss']} KiB | {r['gui_rss']} | ≤ 1.25 | {verdict(r['gui_rss'], 1.25)} |",
        f"| peak resident memory, dVimbro | {f['daemon_rss']} KiB | minimal window {f['min_rss']} KiB | {r['daemon_rss']} | ≤ 1.25 | {verdict(r['daemon_rss'], 1.25)} |",
        f"| peak resident memory, VimbroGUI, offscreen platform | {f['gui_rss_off']} KiB | minimal window, offscreen {f['min_rss_off']} KiB | {r['gui_rss_off']} | ≤ 1.25 | {verdict(r['gui_rss_off'], 1.25)} |",
        f"| CPU per connected tick, VimbroGUI (median of {turns} × {ticks} ticks) | {f['tick_us']} µs | console reference {f['ref_tick_us']} µs | {r['tick']} | ≤ 1.15 | {verdict(r['tick'], 1.15)} |",
        f"| CPU per connected tick, dVimbro (median of {turns} × {ticks} ticks) | {f['daemon_tick_us']} µs | console reference {f['ref_tick_us']} µs | {r['daemon_tick']} | a small fraction | |",
        f"| share of one core while connected, VimbroGUI | {f['tick_pct']} % | — | — | ≤ 0.3 % | {verdict(f['tick_pct'], 0.3)} |",
    ]
    soak_line = None
    if args.soak_minutes:
        with open(os.path.join(out, "soak.txt"), encoding="utf-8") as soak:
            soak_line = next(line.rstrip("\n") for line in soak if line.startswith("soak result"))
        fields = soak_line.split()
        growth = fields[fields.index("rss_growth_kib") + 1]
        rows.append(f"| resident memory growth, {args.soak_minutes} min soak | {growth} KiB | start of the soak | — | < 256 KiB | {'met' if float(growth) < 256 else 'MISSED'} |")
    return "\n".join(rows), soak_line


def bench_marks(path):
    """The "bench key value" lines of a harness's log."""
    with open(path, encoding="utf-8", errors="replace") as log:
        return {fields[1]: float(fields[2]) for fields in (line.split() for line in log)
                if len(fields) >= 3 and fields[0] == "bench"}


def tick_cost(out, root, runs):
    """Instructions per console update (two traffic lines) under callgrind and
    peak resident memory without GL, VimbroGUI against a plain console of the
    screen console's size, and the profiles."""
    programs = {
        "gui": r"chainControl|updateGui|Console::putText|paintEvent|_q_showOrHideScrollBars"
               r"|qDrawBorderPixmap|QPixmap::QPixmap\(QString",
        "reference": "appendPlainText|paintEvent|_q_showOrHideScrollBars",
    }
    f, profiles = {}, {}
    for name, pattern in programs.items():
        totals, profiles[name] = callgrind(out, name, pattern, root)
        marks = bench_marks(os.path.join(out, f"callgrind-{name}.log"))
        updates = marks["console_lines"] / 2
        if not updates:
            raise SystemExit(f"bench_stats.py: no traffic reached the console of {name}")
        f[name] = {"per_update": "%.0f" % (totals / updates), "updates": "%.0f" % updates,
                   "ticks": "%.0f" % marks["ticks"],
                   "traffic_pct": "%.0f" % (100 * marks["ticks_with_lines"] / marks["ticks"])}
    gui, ref = f["gui"], f["reference"]
    r = ratio(gui["per_update"], ref["per_update"])
    rss_gui = Launches(out, "rss_gui").median("maxrss_kib")
    rss_ref = Launches(out, "rss_reference").median("maxrss_kib")
    r_rss = ratio(rss_gui, rss_ref)
    rows = [
        "| Figure | VimbroGUI | Plain console, same size | Ratio | Target | |",
        "|---|---|---|---|---|---|",
        f"| instructions per console update (two traffic lines) | {gui['per_update']} | {ref['per_update']} | {r} | ≤ 0.60 | {verdict(r, 0.60)} |",
        f"| console updates in the measured ticks | {gui['updates']} in {gui['ticks']} | {ref['updates']} in {ref['ticks']} | | | |",
        f"| ticks that brought traffic | {gui['traffic_pct']} % | {ref['traffic_pct']} % | | | |",
        f"| peak resident memory without GL, full console (median of {runs}) | {rss_gui} KiB | {rss_ref} KiB | {r_rss} | ≤ 1.10 | {verdict(r_rss, 1.10)} |",
    ]
    with open(os.path.join(out, "console_size.txt"), encoding="utf-8") as size:
        width, height = size.read().split()[0].split("x")
    fragment = [f"The plain console is {width} × {height} pixels, the size the screen gives its console.",
                "", "\n".join(rows)]
    for title, profile in [("Where the measured ticks go (callgrind, inclusive instructions), VimbroGUI:",
                            profiles["gui"]), ("The plain console of the same size:", profiles["reference"])]:
        fragment += ["", title, "", "```"] + [line[:130] for line in profile] + ["```"]
    return rows, fragment


def tick_gaps(out, goal_ms=150):
    """The longest and the 99th percentile gap between chain ticks while
    clicking, against the goal of no gap over goal_ms (150 ms here, two
    ticks on the emulated board)."""
    rows = [
        "| Clicks, on a timer of their own | Ticks | Longest gap | 99th percentile | Goal: no gap over | |",
        "|---|---|---|---|---|---|",
    ]
    for name, what in [("connect", "100 Connects (disconnect/connect pairs), each sync 300 ms slower"),
                       ("refresh", "100 port list refreshes")]:
        marks = bench_marks(os.path.join(out, f"tick-gaps-{name}.log"))
        longest = "%.0f" % marks["max_gap_ms"]
        rows.append(f"| {what} | {marks['ticks']:.0f} | {longest} ms | {marks['p99_gap_ms']:.0f} ms "
                    f"| {goal_ms} ms | {verdict(longest, goal_ms)} |")
    return rows


def all_marks(path, key):
    """Every value of one "bench key value" mark in a log, in order."""
    with open(path, encoding="utf-8", errors="replace") as log:
        return [float(fields[2]) for fields in (line.split() for line in log)
                if len(fields) >= 3 and fields[0] == "bench" and fields[1] == key]


def saves(out, runs):
    """When the last of 200 quick Connects is on disk, and which record a stop
    3 s after 20 Connects leaves, each sync 300 ms slower."""
    connects = os.path.join(out, "saves-connects.log")
    in_place = "%.0f" % float(median(all_marks(connects, "last_in_place_ms")))
    synced = "%.0f" % float(median(all_marks(connects, "last_synced_ms")))
    kept = int(sum(all_marks(os.path.join(out, "saves-stop.log"), "stop_kept_20th")))
    return [
        "| Each sync 300 ms slower | Measured | Goal | |",
        "|---|---|---|---|",
        f"| 200 quick Connects: the last one's record in place, after its click (median of {runs}) | {in_place} ms | ≤ 1000 ms | {verdict(in_place, 1000)} |",
        f"| the same, its save done, folder synced too (median of {runs}) | {synced} ms | ≤ 1000 ms | {verdict(synced, 1000)} |",
        f"| SIGTERM 3 s after 20 Connects: the 20th's record left | {kept} of {runs} | {runs} of {runs} | {'met' if kept == runs else 'MISSED'} |",
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out")
    parser.add_argument("figures")
    parser.add_argument("root")
    parser.add_argument("--runs", type=int, required=True)
    parser.add_argument("--cpu-turns", type=int, required=True)
    parser.add_argument("--hold-ticks", type=int, required=True)
    parser.add_argument("--tick-ms", type=int, required=True)
    parser.add_argument("--soak-minutes", type=int, required=True)
    parser.add_argument("--parts", default="main tick-cost tick-gaps saves")
    args = parser.parse_args()
    parts = args.parts.split()

    with open(os.path.join(args.out, "machine.txt"), encoding="utf-8") as f:
        machine = f.read().strip()
    os.makedirs(args.figures, exist_ok=True)

    def write(name, lines):
        with open(os.path.join(args.figures, name), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")

    if "main" in parts:
        rows, soak_line = table(args.out, args)
        print()
        print(rows)
        fragment = [machine, "", rows]
        if soak_line:
            print()
            print(soak_line)
            fragment += ["", "```", soak_line, "```"]
        write("bench.md", fragment)
        with open(os.path.join(args.out, "floor.txt"), encoding="utf-8") as floor:
            write("floor.md", ["```", floor.read().rstrip("\n"), "```"])
    if "tick-cost" in parts:
        rows, fragment = tick_cost(args.out, args.root, args.runs)
        print()
        print("\n".join(rows))
        write("tick-cost.md", [machine, ""] + fragment)
    if "tick-gaps" in parts:
        rows = tick_gaps(args.out)
        print()
        print("\n".join(rows))
        write("tick-gaps.md", [machine, ""] + rows)
    if "saves" in parts:
        rows = saves(args.out, args.runs)
        print()
        print("\n".join(rows))
        write("saves.md", [machine, ""] + rows)
    print(f"\nfigures written to {args.figures}/ (python3 scripts/figures.py shows them against the docs)")


if __name__ == "__main__":
    sys.exit(main())
