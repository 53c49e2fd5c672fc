# The chain's tick as the programs have it (runner/link_timing.h), in ms.
# Sourced; run from the repository root.
chain_tick_ms() {
    local ms
    ms=$(sed -n 's/^constexpr int chainTickMs = \([0-9]\+\);.*/\1/p' runner/link_timing.h)
    [ -n "$ms" ] || { echo "no chainTickMs in runner/link_timing.h" >&2; return 1; }
    echo "$ms"
}
