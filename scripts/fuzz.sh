#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for the
# given time on a fresh copy of its seed corpus. Fails on any crash, leak,
# sanitizer report or property failure; the input that caused it is kept in
# build-fuzz/fuzz-run/<target>/.
#
#   bash scripts/fuzz.sh [seconds per target] [target...]
#
# FUZZ_JOBS targets run at once (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(csv_reader json_search tslib_conversions port_settings)
jobs=${FUZZ_JOBS:-2}

bash scripts/install-deps.sh clang libclang-rt-14-dev

build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVIMBRO_FUZZ=ON -DVIMBRO_BUILD_TESTS=OFF -DVIMBRO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

supp=$PWD/tests/fuzz/lsan.supp
run_target() { # <target>
    local t=$1 dir=$build/fuzz-run/$1 unwind=""
    rm -rf "$dir"
    mkdir -p "$dir/corpus"
    cp tests/fuzz/corpus/"$t"/* "$dir/corpus/"
    # Only the JSON target reaches Qt's parser, whose leak is suppressed by a
    # Qt frame: that needs the slow unwinder (Qt has no frame pointers).
    [ "$t" = json_search ] && unwind=":fast_unwind_on_malloc=0"
    ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$supp$unwind" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" >"$dir/log" 2>&1
}

report() { # <target> <exit code>
    local log=$build/fuzz-run/$1/log
    local runs speed
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    if [ "$2" -eq 0 ]; then
        echo "fuzz_$1: ok, ${runs:-?} executions, ${speed:-?} exec/s"
    else
        echo "fuzz_$1: FAILED (exit $2); log and input in $build/fuzz-run/$1/" >&2
        grep -E 'property failed|ERROR|SUMMARY|Test unit written' "$log" >&2 || tail -20 "$log" >&2
    fi
}

declare -A target_of=()
failed=0
collect_one() { # waits for one running target and reports it
    local pid rc=0
    wait -n -p pid || rc=$?
    report "${target_of[$pid]}" "$rc"
    unset "target_of[$pid]"
    [ "$rc" -eq 0 ] || failed=1
}
for t in "${targets[@]}"; do
    [ ${#target_of[@]} -ge "$jobs" ] && collect_one
    run_target "$t" &
    target_of[$!]=$t
done
while [ ${#target_of[@]} -gt 0 ]; do collect_one; done
exit $failed
