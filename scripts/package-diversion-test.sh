#!/usr/bin/env bash
# The simulation package never replaces a plug-in it does not own. Installs
# and removes it with dpkg in scratch roots (no real root file system is
# touched; the maintainer scripts run on the host against the scratch root):
#   - a plug-in no package owns is there: after the install it is kept under
#     <plug-in>.real, after the removal it is back at its path byte for byte;
#   - no plug-in is there: install and removal leave nothing behind;
#   - no plug-in is there but a stale <plug-in>.real is: it stays what it is,
#     and never becomes the plug-in after the removal.
#
#   bash scripts/package-diversion-test.sh <vimbro-dc-simulation .deb> [plug-in path]
set -euo pipefail
deb=$1
plugin=${2:-/usr/lib/libQuenlor.so}
package=$(dpkg-deb -f "$deb" Package)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
check() { # <what> <command...>
    local what=$1; shift
    if "$@"; then echo "  PASS $what"; else echo "  FAIL $what" >&2; failed=1; fi
}

new_root() { # <folder>: an empty dpkg database
    mkdir -p "$1/var/lib/dpkg/info" "$1/var/lib/dpkg/updates" "$1/var/lib/dpkg/triggers" "$1/usr/lib"
    touch "$1/var/lib/dpkg/status" "$1/var/lib/dpkg/available"
}
# Scripts run chrootless: the scratch root has no shell. dpkg hands them
# DPKG_ROOT, which dpkg-divert and dpkg-query honour.
dpkg_in() { # <root> <dpkg action...>
    local root=$1; shift
    dpkg --root="$root" --force-script-chrootless --force-depends --force-architecture \
        --force-not-root --force-bad-path --log=/dev/null "$@" >"$scratch/dpkg.log" 2>&1 ||
        { cat "$scratch/dpkg.log" >&2; return 1; }
}
diversions() { dpkg-divert --admindir="$1/var/lib/dpkg" --list; }

dpkg-deb -x "$deb" "$scratch/contents"
simulated=$scratch/contents$plugin

echo "== $package over a plug-in no package owns"
root=$scratch/with-plugin
new_root "$root"
printf 'the board image own plug-in\n' >"$scratch/real"
cp "$scratch/real" "$root$plugin"
dpkg_in "$root" --install "$deb"
check "installed: the simulated DC at $plugin" cmp -s "$simulated" "$root$plugin"
check "installed: the plug-in kept as $plugin.real" cmp -s "$scratch/real" "$root$plugin.real"
check "installed: diverted by $package" grep -q "by $package" <(diversions "$root")
dpkg_in "$root" --install "$deb"
check "reinstalled: the plug-in still kept" cmp -s "$scratch/real" "$root$plugin.real"
dpkg_in "$root" --remove "$package"
check "removed: the plug-in back, byte for byte" cmp -s "$scratch/real" "$root$plugin"
check "removed: no $plugin.real left" test ! -e "$root$plugin.real"
check "removed: no diversion left" test -z "$(diversions "$root")"
dpkg_in "$root" --purge "$package"
check "purged: the plug-in still there" cmp -s "$scratch/real" "$root$plugin"

echo "== $package with no plug-in there"
root=$scratch/empty
new_root "$root"
dpkg_in "$root" --install "$deb"
check "installed: the simulated DC at $plugin" cmp -s "$simulated" "$root$plugin"
check "installed: nothing at $plugin.real" test ! -e "$root$plugin.real"
dpkg_in "$root" --purge "$package"
check "purged: nothing at $plugin" test ! -e "$root$plugin"
check "purged: no diversion left" test -z "$(diversions "$root")"

echo "== $package with no plug-in there but a stale $plugin.real"
root=$scratch/stale
new_root "$root"
printf 'a copy left behind, no plug-in\n' >"$scratch/stale.real"
cp "$scratch/stale.real" "$root$plugin.real"
dpkg_in "$root" --install "$deb"
check "installed: the simulated DC at $plugin" cmp -s "$simulated" "$root$plugin"
check "installed: $plugin.real untouched" cmp -s "$scratch/stale.real" "$root$plugin.real"
dpkg_in "$root" --remove "$package"
check "removed: nothing at $plugin" test ! -e "$root$plugin"
check "removed: $plugin.real untouched" cmp -s "$scratch/stale.real" "$root$plugin.real"
check "removed: no diversion left" test -z "$(diversions "$root")"
exit $failed
