"""The board figures as a markdown fragment: the whole section for
docs/performance.md, which a person copies into the doc on purpose."""
import os
import platform
import time


def series(values, fmt="{:.1f}"):
    return ", ".join(fmt.format(v) for v in values)


def fragment(fig, failed):
    cuts = fig.get("cuts", [])
    found = [c.get("found", "not checked") for c in cuts]
    lines = [
        "## Board figures (emulated i.MX6)",
        "",
        f"Measured {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())} by "
        "`scripts/board-system-test.sh`: QEMU `sabrelite`",
        f"(Cortex-A9, one core, 1 GiB) on a {os.cpu_count()}-core {platform.machine()} host, "
        "Debian 12 armhf, the packages",
        "`vimbro-runner` and `vimbro-dc-simulation`, `dvimbro.service`. Times come from the",
        "board's monotonic clock (journal and `systemctl show`). Emulation is several times slower",
        "than the real chip, and these share the host with other work: read them as upper bounds",
        "and as a guard against regressions, not as the machine's figures. The power was cut while",
        "`port-settings-saver` replaced the record with the runner's own save, two records in turn;",
        "\"old\" is the record it last reported saved before the cut, \"new\" the other one.",
    ]
    if failed:
        lines += ["", "**Some checks of this run failed**: see the test's output."]
    lines += [
        "",
        "| Figure | Measured |",
        "|---|---|",
        "| kernel start to \"VimbroGui: DC is connected\" (boots after power cuts) | "
        f"{series(fig['boot_connected'])} s |",
        "| service start to \"DC is connected\" (first start, then after each boot) | "
        f"{series([fig['start_connected_first']] + fig['start_connected_boot'])} s |",
        f"| `systemctl kill -s KILL` to connected again | {fig['kill_connected']:.1f} s |",
        f"| `kill -STOP` to connected again (through the watchdog) | {fig['stop_connected']:.1f} s |",
        f"| resident memory of dVimbro, connected | {fig['rss_kib']} KiB |",
        "| reconnects seen on the status line without a restart (`link-lost`, data valid "
        f"for {fig.get('link_lost_ms', 0) / 1000:g} s) | {fig.get('reconnects', 'not measured')} |",
        f"| power cuts during the saves | {len(cuts)} |",
        "| status line at each cut | " + ", ".join(f"\"{c['at']}\"" for c in cuts) + " |",
        "| saves before each cut | " + series([c["saves"] for c in cuts], "{}") + " |",
        f"| record found after the boot: old, new | {found.count('old')}, {found.count('new')} "
        f"(in cut order: {', '.join(found)}) |",
    ]
    return "\n".join(lines) + "\n"


def write_figures(fig, failed, path):
    text = fragment(fig, failed)
    print(text, end="")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    print(f"written to {path}")
