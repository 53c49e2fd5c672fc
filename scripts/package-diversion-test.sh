#!/usr/bin/env bash
# The packages' maintainer scripts as an image builder runs them: dpkg
# --root on scratch roots, the scripts on the host against the root
# (DPKG_ROOT). Checks, each row a fresh root:
#   - the simulation package never replaces a plug-in it does not own, and
#     installs beside a package that ships the real plug-in in either order;
#     its removal gives back exactly what it moved aside (the table below);
#   - the runner's purge drops the root's state folder;
#   - no script touches anything outside the root: the host's /etc, /usr,
#     /var and /run are overlays here (a private mount namespace, with
#     sentinels where the scripts would write: a state folder and a plug-in),
#     and nothing may change in them.
#
#   bash scripts/package-diversion-test.sh <vimbro-runner .deb> <vimbro-dc-simulation .deb>
set -euo pipefail
if [ -z "${VIMBRO_HOST_OVERLAID:-}" ]; then
    user=()
    [ "$(id -u)" -eq 0 ] || user=(--user --map-root-user)
    VIMBRO_HOST_OVERLAID=1 exec unshare "${user[@]}" --mount --propagation private bash "$0" "$@"
fi
runner=$(realpath "$1")
simulation=$(realpath "$2")
plugin=/usr/lib/libQuenlor.so
package=$(dpkg-deb -f "$simulation" Package)

scratch=$(mktemp -d)
overlays=$scratch/overlays
trap 'umount -l /etc /usr /var /run "$overlays" 2>/dev/null; rm -rf "$scratch"' EXIT
failed=0
check() { # <what> <command...>
    local what=$1; shift
    if "$@"; then echo "  PASS $what"; else echo "  FAIL $what" >&2; failed=1; fi
}

# The host's folders as overlays: what the scripts changed there is in the
# upper layers.
mkdir -p "$overlays"
mount -t tmpfs tmpfs "$overlays"
for folder in /etc /usr /var /run; do
    name=${folder#/}
    mkdir "$overlays/$name" "$overlays/$name.work"
    mount -t overlay overlay -o "lowerdir=$folder,upperdir=$overlays/$name,workdir=$overlays/$name.work" "$folder"
done
[ -e /var/lib/vimbro ] || { mkdir -p /var/lib/vimbro/work && echo 'the host record' >/var/lib/vimbro/comport.csv; }
[ -e "$plugin" ] || echo 'the host plug-in' >"$plugin"
host_changes() { (cd "$overlays" && find . -path './*.work' -prune -o -print0 | sort -z | xargs -0 ls -ld --time-style=+%s.%N); }
host_before=$(host_changes)

# A package that ships the real plug-in, as the machine's would.
real_package=test-real-plugin
mkdir -p "$scratch/real/DEBIAN" "$scratch/real$(dirname "$plugin")"
printf 'Package: %s\nVersion: 1\nArchitecture: all\nMaintainer: test <test@test.invalid>\nDescription: real plug-in\n' \
    "$real_package" >"$scratch/real/DEBIAN/control"
echo 'the machine plug-in' >"$scratch/real$plugin"
dpkg-deb --root-owner-group -b "$scratch/real" "$scratch/real.deb" >/dev/null

# What each name in the table is: the file that may be at a path.
dpkg-deb -x "$simulation" "$scratch/simulation"
echo 'the board image own plug-in, outside any package' >"$scratch/image"
echo 'a copy left behind, no plug-in' >"$scratch/stale"
file_of() { # <name>: sim, real, image, stale
    case $1 in
    sim) echo "$scratch/simulation$plugin" ;;
    real) echo "$scratch/real$plugin" ;;
    *) echo "$scratch/$1" ;;
    esac
}
name_at() { # <file>: which of them it is, - if there is none
    local name
    [ -e "$1" ] || [ -L "$1" ] || { echo -; return; }
    for name in sim real image stale; do
        cmp -s "$(file_of "$name")" "$1" && { echo "$name"; return; }
    done
    echo other
}

new_root() { # <folder>: an empty dpkg database
    mkdir -p "$1/var/lib/dpkg/info" "$1/var/lib/dpkg/updates" "$1/var/lib/dpkg/triggers" "$1/usr/lib" \
        "$1/etc"
    touch "$1/var/lib/dpkg/status" "$1/var/lib/dpkg/available"
}
# Scripts run chrootless: the scratch root has no shell. dpkg hands them
# DPKG_ROOT, which dpkg-divert, dpkg-query and systemd-sysusers honour.
dpkg_in() { # <root> <dpkg action...>
    local root=$1; shift
    dpkg --root="$root" --force-script-chrootless --force-depends --force-architecture \
        --force-not-root --force-bad-path --log=/dev/null "$@" >"$scratch/dpkg.log" 2>&1 ||
        { cat "$scratch/dpkg.log" >&2; return 1; }
}
diverted() { # <root>: the package that diverts the plug-in, or -
    local by
    by=$(dpkg-divert --admindir="$1/var/lib/dpkg" --listpackage "$plugin")
    echo "${by:--}"
}

step() { # <root> <step>: +sim, -sim (remove), ~sim (purge), +real, -real
    case $1 in
    +sim) dpkg_in "$2" --install "$simulation" ;;
    -sim) dpkg_in "$2" --remove "$package" ;;
    ~sim) dpkg_in "$2" --purge "$package" ;;
    +real) dpkg_in "$2" --install "$scratch/real.deb" ;;
    -real) dpkg_in "$2" --remove "$real_package" ;;
    esac
}

echo "== $package and the plug-in"
# before: what is there first (image: a plug-in no package owns; stale: only
# a .real, no plug-in); then the steps; then what must be at the plug-in's
# path and at .real, and who diverts it.
#   before  steps                  plug-in  .real   diverted by
rows="
    -       +sim                   sim      -       $package
    -       +sim,~sim              -        -       -
    image   +sim                   sim      image   $package
    image   +sim,+sim              sim      image   $package
    image   +sim,-sim              image    -       -
    image   +sim,-sim,~sim         image    -       -
    stale   +sim                   sim      stale   $package
    stale   +sim,-sim              -        stale   -
    -       +real,+sim             sim      real    $package
    -       +real,+sim,-sim        real     -       -
    -       +sim,+real             sim      real    $package
    -       +sim,+real,-sim        real     -       -
    -       +sim,+real,-real,-sim  -        -       -
    stale   +sim,+real,-sim        real     -       -
"
n=0
while read -r before steps at_plugin at_real by; do
    [ -n "$before" ] || continue
    n=$((n + 1))
    root=$scratch/root$n
    new_root "$root"
    case $before in
    image) cp "$(file_of image)" "$root$plugin" ;;
    stale) cp "$(file_of stale)" "$root$plugin.real" ;;
    esac
    found=
    for s in ${steps//,/ }; do step "$s" "$root" || { found="$s failed"; break; }; done
    found=${found:-$(name_at "$root$plugin") $(name_at "$root$plugin.real") $(diverted "$root")}
    check "$before, $steps: $found" test "$found" = "$at_plugin $at_real $by"
    # Gone, the package leaves no marker behind.
    [ "$by" != - ] || [ -z "$(ls -A "$root/var/lib" | grep -v '^dpkg$')" ] ||
        check "$before, $steps: nothing left in /var/lib but dpkg's" false
done <<<"$rows"

echo "== the runner's purge"
root=$scratch/runner
new_root "$root"
dpkg_in "$root" --install "$runner" "$simulation"
check "installed: the user vimbro in the root" grep -q '^vimbro:' "$root/etc/passwd"
mkdir -p "$root/var/lib/vimbro/work" && echo 's,5,115200,ttymxc0,0,' >"$root/var/lib/vimbro/comport.csv"
dpkg_in "$root" --purge "$(dpkg-deb -f "$runner" Package)" "$package"
check "purged: the root's state folder gone" test ! -e "$root/var/lib/vimbro"

echo "== outside the roots"
check "nothing changed in the host's /etc, /usr, /var and /run" test "$(host_changes)" = "$host_before"
exit $failed
