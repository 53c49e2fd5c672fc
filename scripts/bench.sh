#!/usr/bin/env bash
# Benchmarks against the simulated DC. Prints each figure beside its
# reference, both measured in this run, and writes them as the fragments
# build-bench/figures/bench.md and floor.md; `python3 scripts/figures.py
# --write-docs` copies them into docs/performance.md. This script builds and
# launches; scripts/bench_stats.py makes the figures of the raw output.
#
#   bash scripts/bench.sh [--soak-minutes N]   (default 2; 0 skips the soak)
#   bash scripts/bench.sh --only tick-cost     only the instructions per update
#   bash scripts/bench.sh --only tick-gaps     only the gaps between chain ticks
#   bash scripts/bench.sh --only main          only the main table (and the soak)
#   bash scripts/bench.sh --only saves         only quick Connects and a stop with slow syncs
#
# Programs run on a private Xvfb display (BENCH_DISPLAY, default the first
# free one) with the xcb platform, from a fresh working folder, so
# ../comport.csv is absent.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
. scripts/lib/xvfb.sh
. scripts/lib/chain_tick.sh

soak_minutes=2
parts="main tick-cost tick-gaps saves"
usage="usage: $0 [--soak-minutes N] [--only main|tick-cost|tick-gaps|saves]"
while [ $# -gt 0 ]; do
    case $1 in
    --soak-minutes) soak_minutes=$2; shift 2 ;;
    --only)
        case ${2:-} in
        main | tick-cost | tick-gaps | saves) parts=$2 ;;
        *) echo "$usage" >&2; exit 2 ;;
        esac
        shift 2 ;;
    *) echo "$usage" >&2; exit 2 ;;
    esac
done
wants() { [[ " $parts " == *" $1 "* ]]; }

root=$PWD
build=$root/build-bench
runs=5
cpu_pairs=3
hold_ms=20000
# The chain's tick as the programs have it.
tick_ms=$(chain_tick_ms)
hold_ticks=$((hold_ms / tick_ms))
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMBRO_USE_SIMULATED_DC=ON \
    -DVIMBRO_BUILD_TESTS=OFF >/dev/null
targets=()
wants main && targets+=(bench_launch bench_floor minimal_window console_window vimbro_harness soak VimbroGUI dVimbro)
wants tick-cost && targets+=(bench_launch console_window vimbro_harness VimbroGUI)
wants tick-gaps && targets+=(tick_gaps slow_sync)
wants saves && targets+=(quick_connects slow_sync)
cmake --build "$build" -j2 --target "${targets[@]}"
launch=$build/bench/bench_launch
out=$build/bench-out
rm -rf "$out" && mkdir -p "$out/run/work"
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)), load average before: $(cut -d' ' -f1-3 /proc/loadavg)." \
    >"$out/machine.txt"
cd "$out/run/work"

# The traffic cycle half a period off the tick: due at the tick's own moment,
# a tick would carry no, one or two updates by a millisecond of timing.
export QT_QPA_PLATFORM=xcb SIMDC_SCENARIO=healthy SIMDC_TRAFFIC_MS=$tick_ms SIMDC_TRAFFIC_PHASE_MS=$((tick_ms / 2))
trap xvfb_stop EXIT
xvfb_start "${BENCH_DISPLAY:-}" 1024x768x24 "$out/xvfb.log"
export DISPLAY=$XVFB_DISPLAY
# The console reference is a plain text edit of the size the screen gives its console.
if wants main || wants tick-cost; then
    console_size=$(rm -f ../comport.csv && "$build/bench/vimbro_harness" --console-size 2>/dev/null)
    echo "$console_size" >"$out/console_size.txt"
fi

# One launch, its "key value" lines appended to a file; a failed run stops the bench.
measure() { # <file> <launch options and program...>
    local file=$1; shift
    rm -f ../comport.csv
    "$launch" "$@" >>"$file.tmp"
    echo "--" >>"$file.tmp"
}

if wants main; then
    echo "== floor"
    "$build/bench/bench_floor" | tee "$out/floor.txt"

    echo "== start to \"DC is connected\", $runs runs each"
    for _ in $(seq $runs); do
        measure "$out/gui" --until "VimbroGui: DC is connected" --hold 1000 -- "$build/VimbroGUI/VimbroGUI" 2>/dev/null
        measure "$out/daemon" --until "VimbroGui: DC is connected" --hold 1000 -- "$build/dVimbro/dVimbro" 2>/dev/null
        measure "$out/minimal" --until "bench shown_ms" --hold 3000 -- "$build/bench/minimal_window"
        # Without a display server the shown window maps no GL libraries.
        QT_QPA_PLATFORM=offscreen measure "$out/gui_offscreen" --until "VimbroGui: DC is connected" \
            --hold 1000 -- "$build/VimbroGUI/VimbroGUI" 2>/dev/null
        QT_QPA_PLATFORM=offscreen measure "$out/minimal_offscreen" --until "bench shown_ms" --hold 3000 \
            -- "$build/bench/minimal_window" 2>/dev/null
    done

    echo "== start to window shown and first tick, $runs runs each"
    for _ in $(seq $runs); do
        measure "$out/harness_startup" -- "$build/bench/vimbro_harness" --startup 2>/dev/null
        measure "$out/minimal_startup" -- "$build/bench/minimal_window" --startup
    done

    # CPU while connected, against the console reference (bench/console_window:
    # the least a Qt program does for the same display work). The programs take
    # turns, so a change in the machine's load reaches all of them; each is
    # measured over the same hold once it is connected (the reference once shown).
    echo "== CPU per connected tick, $cpu_pairs turns of $hold_ticks ticks"
    for _ in $(seq $cpu_pairs); do
        measure "$out/cpu_gui" --until "VimbroGui: DC is connected" --hold "$hold_ms" \
            -- "$build/VimbroGUI/VimbroGUI" 2>/dev/null
        measure "$out/cpu_reference" --until "bench shown_ms" --hold "$hold_ms" \
            -- "$build/bench/console_window" --size "$console_size" 2>/dev/null
        measure "$out/cpu_daemon" --until "VimbroGui: DC is connected" --hold "$hold_ms" \
            -- "$build/dVimbro/dVimbro" 2>/dev/null
    done
fi

if wants tick-cost; then
    echo "== instructions per connected tick, 100 ticks under callgrind"
    callgrind_ticks() { # <name> <program and args>: 100 connected ticks, profile and log
        local name=$1
        shift
        rm -f "$out/callgrind.$name".*
        valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/callgrind.$name.%p" \
            "$@" --tick-cost 100 >"$out/callgrind-$name.log" 2>&1
    }
    callgrind_ticks gui "$build/bench/vimbro_harness"
    callgrind_ticks reference "$build/bench/console_window" --size "$console_size"

    # Without GL, as on the board: xcb then maps no GL libraries. Each holds
    # a full console (100 lines) when its hold ends.
    echo "== resident memory without GL, $runs runs each"
    for _ in $(seq $runs); do
        QT_XCB_GL_INTEGRATION=none measure "$out/rss_gui" --until "VimbroGui: DC is connected" \
            --hold 6000 -- "$build/VimbroGUI/VimbroGUI" 2>/dev/null
        QT_XCB_GL_INTEGRATION=none measure "$out/rss_reference" --until "bench shown_ms" \
            --hold 6000 -- "$build/bench/console_window" --size "$console_size" 2>/dev/null
    done
fi

if wants tick-gaps; then
    # Clicks on a timer of their own while every chain tick is timestamped;
    # each sync slowed down by 300 ms, as on a slow flash medium.
    echo "== gaps between chain ticks: 100 connects with slow syncs, 100 refreshes"
    rm -f ../comport.csv
    LD_PRELOAD=$build/bench/libslow_sync.so "$build/bench/tick_gaps" --connects 100 \
        >/dev/null 2>"$out/tick-gaps-connect.log"
    "$build/bench/tick_gaps" --refreshes 100 >/dev/null 2>"$out/tick-gaps-refresh.log"
fi

if wants saves; then
    # Connect clicked in a burst, each time with another port; each sync
    # 300 ms slower. Then a stop by SIGTERM 3 s after 20 Connects: which
    # record is left.
    echo "== saves: 200 quick Connects, and a stop 3 s after 20, $runs runs each"
    for _ in $(seq $runs); do
        rm -f ../comport.csv
        LD_PRELOAD=$build/bench/libslow_sync.so SLOW_SYNC_MS=300 "$build/bench/quick_connects" \
            --connects 200 >/dev/null 2>>"$out/saves-connects.log"
    done
    last20="s,5,115200,ttyQuick20,19,"
    for _ in $(seq $runs); do
        rm -f ../comport.csv
        LD_PRELOAD=$build/bench/libslow_sync.so SLOW_SYNC_MS=300 "$build/bench/quick_connects" \
            --connects 20 --stop-after-ms 3000 >/dev/null 2>&1 || true
        left=$(cat ../comport.csv 2>/dev/null || true)
        echo "bench stop_kept_20th $([ "$left" = "$last20" ] && echo 1 || echo 0)" >>"$out/saves-stop.log"
    done
fi

if wants main && [ "$soak_minutes" != 0 ]; then
    echo "== soak, $soak_minutes min"
    QT_QPA_PLATFORM=offscreen "$build/bench/soak" --minutes "$soak_minutes" \
        --refreshes $((soak_minutes * 10000 / 60)) --toggles $((soak_minutes * 1000 / 60)) \
        2>/dev/null | tee "$out/soak.txt"
fi
cd "$root"

python3 -B scripts/bench_stats.py "$out" "$build/figures" "$root" --runs "$runs" \
    --cpu-turns "$cpu_pairs" --hold-ticks "$hold_ticks" --tick-ms "$tick_ms" --soak-minutes "$soak_minutes" --parts "$parts"
