#!/usr/bin/env bash
# The two units are twins: every setting is in both, in the same section and
# order, except those each program sets for itself (listed here). A setting
# added to, changed in or dropped from one unit alone fails, and the lines
# that differ are shown.
#
#   shared-lines.sh <unit> <unit>
set -euo pipefail
own='^\[Unit\] (Description|Documentation|Conflicts|After|Wants)='
own+='|^\[Service\] (ExecStart|SupplementaryGroups|PrivateNetwork|RestrictAddressFamilies)='
own+='|^\[Service\] (TTYPath|StandardInput|StandardOutput|TTYReset|TTYVHangup)='
own+='|^\[Service\] Environment=QT_QPA_'
own+='|^\[Service\] DeviceAllow=(char-(fb|input)|/dev/tty1) '

shared() { # <unit>: its settings, each with its section, less the program's own
    awk '/^\[/ { section = $0; next } NF && !/^[#;]/ { print section, $0 }' "$1" |
        grep -Ev "$own" || true
}
[ -n "$(shared "$1")" ] || { echo "no shared settings in $1" >&2; exit 1; }
diff -u --label "$1" --label "$2" <(shared "$1") <(shared "$2")
