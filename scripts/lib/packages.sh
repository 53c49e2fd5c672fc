# Sourced by the scripts: installs the Debian packages that are missing.
#
#   install_missing_packages [--refuse-removals] <package>...
#       Installs those of the packages not installed yet. A package named
#       name:arch adds that architecture to dpkg first. With
#       --refuse-removals the install is simulated first and refused if apt
#       would remove any package to do it (a foreign architecture can pull
#       in conflicting versions of native ones).
#
# Another process's apt or dpkg (a second build, an unattended upgrade) is
# waited for, up to apt_lock_wait_s, instead of failing at once.

apt_lock_wait_s=600

# apt-get update does not honour DPkg::Lock::Timeout for its lists lock: it
# is tried again while the lock is what stops it.
apt_update() { # [sudo]
    local deadline=$((SECONDS + apt_lock_wait_s)) out
    until out=$(${1:-} apt-get -qq update 2>&1); do
        if ! grep -q 'Could not get lock' <<<"$out" || [ $SECONDS -ge $deadline ]; then
            echo "$out" >&2
            return 1
        fi
        sleep 2
    done
}

install_missing_packages() {
    local refuse_removals=""
    if [ "${1:-}" = --refuse-removals ]; then
        refuse_removals=1
        shift
    fi
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    local native arch
    native=$(dpkg --print-architecture)
    for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*:\(.*\)$/\1/p' | sort -u); do
        [ "$arch" = "$native" ] && continue
        dpkg --print-foreign-architectures | grep -qx "$arch" || $sudo dpkg --add-architecture "$arch"
    done
    apt_update $sudo
    if [ -n "$refuse_removals" ]; then
        local plan
        plan=$(apt-get -s install --no-install-recommends "${missing[@]}")
        if grep -q '^Remv' <<<"$plan"; then
            echo "packages: refusing to install ${missing[*]}: apt would remove:" >&2
            grep '^Remv' <<<"$plan" >&2
            return 1
        fi
    fi
    echo "installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        -o DPkg::Lock::Timeout=$apt_lock_wait_s "${missing[@]}"
}
