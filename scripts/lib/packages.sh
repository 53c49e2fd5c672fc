# Sourced by the scripts: installs the Debian packages that are missing.
#
#   install_missing_packages [--refuse-removals] <package>...
#       Installs those of the packages not installed yet. A package named
#       name:arch adds that architecture to dpkg first. With
#       --refuse-removals the install is simulated first and refused if apt
#       would remove any package to do it (a foreign architecture can pull
#       in conflicting versions of native ones).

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
    $sudo apt-get update -qq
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
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
