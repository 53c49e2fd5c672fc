# Sourced by the scripts: a private Xvfb display that only this script uses.
#
#   xvfb_start <display or ""> <WxHxD> <log file>
#       Starts Xvfb on the given display (":88"), or on the first free one of
#       :77-:199 when empty; sets XVFB_DISPLAY and XVFB_PID. A given display
#       that is taken is an error: measuring or capturing someone else's
#       screen would be worse than failing.
#   xvfb_stop
#       Stops the Xvfb this script started, by its pid (call it from a trap).

XVFB_DISPLAY=""
XVFB_PID=""

# Starts Xvfb on one display; returns 1 if that display is taken.
xvfb_try() { # <display> <WxHxD> <log file>
    local ready
    ready=$(mktemp)
    # -displayfd: Xvfb writes its display number once it accepts clients.
    # When the number asked for is taken it either exits or moves on to
    # another number: both mean "taken".
    Xvfb "$1" -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$ready" >"$3" 2>&1 &
    XVFB_PID=$!
    local _
    for _ in $(seq 100); do
        if grep -q . "$ready"; then
            local got
            got=:$(head -n1 "$ready")
            rm -f "$ready"
            if [ "$got" = "$1" ]; then
                XVFB_DISPLAY=$1
                return 0
            fi
            xvfb_stop
            return 1
        fi
        if ! kill -0 "$XVFB_PID" 2>/dev/null; then
            wait "$XVFB_PID" 2>/dev/null || true
            XVFB_PID=""
            rm -f "$ready"
            return 1
        fi
        sleep 0.1
    done
    rm -f "$ready"
    xvfb_stop
    echo "xvfb: Xvfb $1 did not come up in 10 s (log: $3)" >&2
    exit 1
}

xvfb_start() { # <display or ""> <WxHxD> <log file>
    if [ -n "$1" ]; then
        xvfb_try "$1" "$2" "$3" && return 0
        echo "xvfb: display $1 is taken; choose another (log: $3)" >&2
        exit 1
    fi
    local n
    for n in $(seq 77 199); do
        xvfb_try ":$n" "$2" "$3" && return 0
    done
    echo "xvfb: no free display in :77-:199" >&2
    exit 1
}

xvfb_stop() {
    [ -n "$XVFB_PID" ] || return 0
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
}
