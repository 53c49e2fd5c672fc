#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for the
# given time on a fresh copy of its seed corpus. Fails on any crash, leak,
# sanitizer report or property failure; the input that caused it is kept in
# build-fuzz/fuzz-run/<target>/. The figures go to build-fuzz/figures/fuzz.md
# (scripts/figures.py copies them into docs/fuzzing.md).
#
#   bash scripts/fuzz.sh [seconds per target] [target...]
#
# FUZZ_JOBS targets run at once (default 2). FUZZ_RUNS ends each target after
# that many executions, if its time has not run out first. A target that
# fuzzes in jobs runs FUZZ_FORKS of them at once (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
jobs=${FUZZ_JOBS:-2}
max_runs=${FUZZ_RUNS:--1}
forks=${FUZZ_FORKS:-1}

bash scripts/install-deps.sh clang libclang-rt-14-dev

build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVIMBRO_FUZZ=ON -DVIMBRO_BUILD_TESTS=OFF -DVIMBRO_BUILD_BENCH=OFF >/dev/null

# The targets and how each checks for leaks, as tests/fuzz/CMakeLists.txt lists them.
declare -A leaks_of=()
while read -r t leaks; do leaks_of[$t]=$leaks; done <"$build/tests/fuzz/targets.txt"
[ ${#targets[@]} -eq 0 ] && mapfile -t targets < <(cut -d' ' -f1 "$build/tests/fuzz/targets.txt")
for t in "${targets[@]}"; do
    [ -n "${leaks_of[$t]:-}" ] || { echo "no fuzz target $t (there are: ${!leaks_of[*]})" >&2; exit 2; }
done
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

supp=$PWD/tests/fuzz/lsan.supp
run_target() { # <target>
    local t=$1 dir=$build/fuzz-run/$1 leaks=1 rss=2048 fork=()
    rm -rf "$dir"
    mkdir -p "$dir/corpus"
    cp tests/fuzz/corpus/"$t"/* "$dir/corpus/"
    # Qt's suppressed leak is found only by the slow unwinder (Qt has no frame
    # pointers), which slows such a target several times: it fuzzes without
    # leak checking, then its grown corpus is replayed once with it.
    # Unchecked, Qt's leaks pile up (a few KiB per input): the target fuzzes
    # in jobs of at most 5 minutes, each a new process, so a long run keeps
    # its speed and stays within the memory bound; a job's leaks get 8 GiB.
    [ "${leaks_of[$t]}" = after ] && leaks=0 rss=8192 fork=(-fork="$forks")
    # Saved inputs replay in milliseconds; only a real hang takes a minute,
    # whatever else runs on the machine.
    ASAN_OPTIONS=detect_leaks=$leaks \
    LSAN_OPTIONS="suppressions=$supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/tests/fuzz/fuzz_$t" "${fork[@]}" -max_total_time="$seconds" -runs="$max_runs" -timeout=120 -rss_limit_mb=$rss \
        -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" >"$dir/log" 2>&1 || return
    [ "$leaks" = 1 ] && return
    ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$supp:fast_unwind_on_malloc=0" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/tests/fuzz/fuzz_$t" -runs=0 -timeout=120 -artifact_prefix="$dir/" "$dir/corpus" \
        >"$dir/leaks.log" 2>&1
}

report() { # <target> <exit code>
    local dir=$build/fuzz-run/$1
    if [ "$2" -eq 0 ]; then
        echo "fuzz_$1: passed"
    else
        echo "fuzz_$1: FAILED (exit $2); logs and input in $dir/" >&2
        cat "$dir/log" "$dir/leaks.log" 2>/dev/null |
            grep -E 'property failed|ERROR|SUMMARY|Test unit written' >&2 || tail -20 "$dir/log" >&2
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

# The figures, latest run of each target: build-fuzz/figures/fuzz.md.
python3 -B scripts/fuzz_figures.py "$build" "${targets[@]}"
cat "$build/figures/fuzz.md"
exit $failed
