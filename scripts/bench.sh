#!/usr/bin/env bash
# Benchmarks against the simulated DC. Prints each figure beside its
# reference, both measured in this run, and writes them to
# docs/performance.md between its "bench" markers.
#
#   bash scripts/bench.sh [--soak-minutes N]   (default 2; 0 skips the soak)
#
# Programs run on a private Xvfb display (BENCH_DISPLAY, default the first
# free one) with the xcb platform, from a fresh working folder, so
# ../comport.csv is absent.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
. scripts/lib/xvfb.sh

soak_minutes=2
while [ $# -gt 0 ]; do
    case $1 in
    --soak-minutes) soak_minutes=$2; shift 2 ;;
    *) echo "usage: $0 [--soak-minutes N]" >&2; exit 2 ;;
    esac
done

root=$PWD
build=$root/build-bench
runs=5
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMBRO_USE_SIMULATED_DC=ON \
    -DVIMBRO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target bench_launch bench_floor minimal_window console_window \
    vimbro_harness soak VimbroGUI dVimbro
launch=$build/bench/bench_launch
out=$build/bench-out
rm -rf "$out" && mkdir -p "$out/run/work"
cd "$out/run/work"

export QT_QPA_PLATFORM=xcb SIMDC_SCENARIO=healthy SIMDC_TRAFFIC_MS=100
trap xvfb_stop EXIT
xvfb_start "${BENCH_DISPLAY:-}" 1024x768x24 "$out/xvfb.log"
export DISPLAY=$XVFB_DISPLAY

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
value() { awk -v k="$1" '$1 == k { print $2 }'; } # <key> from "key value" lines
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t) ? "met" : "MISSED" }'; }

# One launch, its "key value" lines appended to a file; a failed run stops the bench.
measure() { # <file> <launch options and program...>
    local file=$1; shift
    rm -f ../comport.csv
    "$launch" "$@" >>"$file.tmp"
    echo "--" >>"$file.tmp"
}
# The values of one key over all runs, one a line.
all() { grep -E "^$2 " "$1.tmp" | awk '{ print $2 }'; }

echo "== floor"
"$build/bench/bench_floor" | tee "$out/floor.txt"
floor=$(value floor_ms <"$out/floor.txt")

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
gui_connected=$(all "$out/gui" until_ms | median)
daemon_connected=$(all "$out/daemon" until_ms | median)

echo "== start to window shown and first tick, $runs runs each"
for _ in $(seq $runs); do
    measure "$out/harness_startup" -- "$build/bench/vimbro_harness" --startup 2>/dev/null
    measure "$out/minimal_startup" -- "$build/bench/minimal_window" --startup
done
shown=$(all "$out/harness_startup" shown_ms | median)
tick1=$(all "$out/harness_startup" first_tick_ms | median)
min_shown=$(all "$out/minimal_startup" shown_ms | median)
min_tick1=$(all "$out/minimal_startup" first_tick_ms | median)

gui_rss=$(all "$out/gui" maxrss_kib | median)
daemon_rss=$(all "$out/daemon" maxrss_kib | median)
min_rss=$(all "$out/minimal" maxrss_kib | median)
gui_rss_off=$(all "$out/gui_offscreen" maxrss_kib | median)
min_rss_off=$(all "$out/minimal_offscreen" maxrss_kib | median)

# CPU while connected, against the console reference (bench/console_window:
# the least a Qt program does for the same display work). The programs take
# turns, so a change in the machine's load reaches all of them; each is
# measured over the same hold once it is connected (the reference once shown).
cpu_pairs=3
hold_ms=20000
hold_ticks=$((hold_ms / 100))
echo "== CPU per connected tick, $cpu_pairs turns of $hold_ticks ticks"
for _ in $(seq $cpu_pairs); do
    measure "$out/cpu_gui" --until "VimbroGui: DC is connected" --hold "$hold_ms" \
        -- "$build/VimbroGUI/VimbroGUI" 2>/dev/null
    measure "$out/cpu_reference" --until "bench shown_ms" --hold "$hold_ms" \
        -- "$build/bench/console_window" 2>/dev/null
    measure "$out/cpu_daemon" --until "VimbroGui: DC is connected" --hold "$hold_ms" \
        -- "$build/dVimbro/dVimbro" 2>/dev/null
done
per_tick_us() { awk -v n="$hold_ticks" '{ printf "%.0f\n", $1 * 1000 / n }'; }
tick_us=$(all "$out/cpu_gui" hold_cpu_ms | per_tick_us | median)
ref_tick_us=$(all "$out/cpu_reference" hold_cpu_ms | per_tick_us | median)
daemon_tick_us=$(all "$out/cpu_daemon" hold_cpu_ms | per_tick_us | median)
tick_pct=$(awk -v us="$tick_us" 'BEGIN { printf "%.2f", us / 1000 }') # of a 100 ms tick

echo "== instructions per connected tick, 100 ticks under callgrind"
# Callgrind's figures and the profile of where the ticks go, for one program.
callgrind_ticks() { # <name> <pattern of the functions to show> <program and args>
    local name=$1 pattern=$2
    shift 2
    rm -f "$out/callgrind.$name".*
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/callgrind.$name.%p" \
        "$@" --tick-cost 100 >"$out/callgrind-$name.log" 2>&1
    local profile
    profile=$(grep -l '^totals: [1-9]' "$out/callgrind.$name".* | awk 'NR == 1')
    awk '/^totals:/ { printf "%.0f\n", $2 / 100 }' "$profile" >"$out/$name-ir.txt"
    # Paths of this machine stay out of the notes: sources relative to the
    # repository, no object files.
    callgrind_annotate --inclusive=yes "$profile" 2>/dev/null | sed '/Auto-annotated source/,$d' |
        grep -E '^ *[0-9,]+ \(' | grep -E "PROGRAM TOTALS|$pattern" | grep -v '  runner/' |
        sed -E "s#$root/##g; s/\) \[[^]]*\]\$/)/; s/\(QPaintEvent\*\)//" |
        awk 'NR <= 16' >"$out/callgrind-$name.txt"
}
callgrind_ticks gui 'chainControl|updateGui|Console::putText|paintEvent|_q_showOrHideScrollBars|qDrawBorderPixmap|QPixmap::QPixmap\(QString' \
    "$build/bench/vimbro_harness"
callgrind_ticks reference 'appendPlainText|paintEvent|_q_showOrHideScrollBars' "$build/bench/console_window"
tick_ir=$(cat "$out/gui-ir.txt")
# Slowed down, the runner's ticks gather fewer traffic texts than two each.
gui_texts=$(awk '$1 == "bench" && $2 == "console_changes" { printf "%.0f", $3 }' "$out/callgrind-gui.log")
ref_tick_ir=$(cat "$out/reference-ir.txt")

soak_line=""
if [ "$soak_minutes" != 0 ]; then
    echo "== soak, $soak_minutes min"
    refreshes=$(awk -v m="$soak_minutes" 'BEGIN { printf "%d", m * 10000 / 60 }')
    toggles=$(awk -v m="$soak_minutes" 'BEGIN { printf "%d", m * 1000 / 60 }')
    QT_QPA_PLATFORM=offscreen "$build/bench/soak" --minutes "$soak_minutes" \
        --refreshes "$refreshes" --toggles "$toggles" 2>/dev/null | tee "$out/soak.txt"
    soak_line=$(grep '^soak result' "$out/soak.txt")
fi
cd "$root"

r_connected=$(ratio "$gui_connected" "$floor")
r_daemon=$(ratio "$daemon_connected" "$floor")
r_shown=$(ratio "$shown" "$min_shown")
r_tick1=$(ratio "$tick1" "$min_tick1")
r_gui_rss=$(ratio "$gui_rss" "$min_rss")
r_daemon_rss=$(ratio "$daemon_rss" "$min_rss")
r_gui_rss_off=$(ratio "$gui_rss_off" "$min_rss_off")
r_tick=$(ratio "$tick_us" "$ref_tick_us")
r_daemon_tick=$(ratio "$daemon_tick_us" "$ref_tick_us")
r_tick_ir=$(ratio "$tick_ir" "$ref_tick_ir")
soak_growth=$(echo "$soak_line" | awk '{ for (i = 1; i < NF; ++i) if ($i == "rss_growth_kib") print $(i + 1) }')

table=$(
    cat <<EOF
| Figure | Measured | Reference (same run) | Ratio | Target | |
|---|---|---|---|---|---|
| start to "DC is connected", VimbroGUI (median of $runs) | ${gui_connected} ms | floor ${floor} ms | ${r_connected} | ≤ 1.10 | $(verdict "$r_connected" 1.10) |
| start to "DC is connected", dVimbro (median of $runs) | ${daemon_connected} ms | floor ${floor} ms | ${r_daemon} | ≤ 1.10 | $(verdict "$r_daemon" 1.10) |
| start to window shown (median of $runs) | ${shown} ms | minimal window ${min_shown} ms | ${r_shown} | ≤ 1.25 | $(verdict "$r_shown" 1.25) |
| start to first tick (median of $runs) | ${tick1} ms | minimal window ${min_tick1} ms | ${r_tick1} | ≤ 1.25 | $(verdict "$r_tick1" 1.25) |
| peak resident memory, VimbroGUI | ${gui_rss} KiB | minimal window ${min_rss} KiB | ${r_gui_rss} | ≤ 1.25 | $(verdict "$r_gui_rss" 1.25) |
| peak resident memory, dVimbro | ${daemon_rss} KiB | minimal window ${min_rss} KiB | ${r_daemon_rss} | ≤ 1.25 | $(verdict "$r_daemon_rss" 1.25) |
| peak resident memory, VimbroGUI, offscreen platform | ${gui_rss_off} KiB | minimal window, offscreen ${min_rss_off} KiB | ${r_gui_rss_off} | ≤ 1.25 | $(verdict "$r_gui_rss_off" 1.25) |
| CPU per connected tick, VimbroGUI (median of $cpu_pairs × $hold_ticks ticks) | ${tick_us} µs | console reference ${ref_tick_us} µs | ${r_tick} | ≤ 1.15 | $(verdict "$r_tick" 1.15) |
| CPU per connected tick, dVimbro (median of $cpu_pairs × $hold_ticks ticks) | ${daemon_tick_us} µs | console reference ${ref_tick_us} µs | ${r_daemon_tick} | a small fraction | |
| instructions per connected tick, VimbroGUI (callgrind, 100 ticks) | ${tick_ir} (${gui_texts} traffic texts) | console reference ${ref_tick_ir} (200 lines) | ${r_tick_ir} | ≤ 1.15 | $(verdict "$r_tick_ir" 1.15) |
| share of one core while connected, VimbroGUI | ${tick_pct} % | — | — | ≤ 0.3 % | $(verdict "$tick_pct" 0.3) |
EOF
)
if [ -n "$soak_line" ]; then
    table+=$'\n'"| resident memory growth, ${soak_minutes} min soak | ${soak_growth} KiB | start of the soak | — | < 256 KiB | $(awk -v g="$soak_growth" 'BEGIN { print (g < 256) ? "met" : "MISSED" }') |"
fi

echo
echo "$table"
[ -n "$soak_line" ] && echo && echo "$soak_line"

# Replace what lies between the markers of docs/performance.md; everything
# else (method, findings, the board figures) stays as it stands.
doc=docs/performance.md
{
    echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)), load average before: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo
    echo "$table"
    [ -n "$soak_line" ] && printf '\n```\n%s\n```\n' "$soak_line"
    echo
    echo "Where 100 connected ticks go (callgrind, inclusive instructions), VimbroGUI:"
    echo
    echo '```'
    cut -c1-130 "$out/callgrind-gui.txt"
    echo '```'
    echo
    echo "The console reference:"
    echo
    echo '```'
    cut -c1-130 "$out/callgrind-reference.txt"
    echo '```'
} >"$out/section.md"
{ echo '```'; cat "$out/floor.txt"; echo '```'; } >"$out/floor.md"
awk -v section="$out/section.md" -v floor="$out/floor.md" '
    /<!-- bench:begin -->/ { print; while ((getline line < section) > 0) print line; skip = 1; next }
    /<!-- bench:end -->/ { skip = 0 }
    /<!-- floor:begin -->/ { print; while ((getline line < floor) > 0) print line; skip = 1; next }
    /<!-- floor:end -->/ { skip = 0 }
    !skip { print }
' "$doc" >"$out/performance.md"
cp "$out/performance.md" "$doc"
echo "written to $doc"
