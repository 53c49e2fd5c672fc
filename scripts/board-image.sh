#!/usr/bin/env bash
# Builds the emulated board's root file system (Debian 12 armhf, systemd, the
# runner's runtime libraries, nothing else) as a raw ext4 image, with the
# kernel, initrd and device tree beside it. The result is cached outside the
# build tree, keyed by a hash of this script and the files it puts into the
# image, so a second run only prints the folder.
#
#   bash scripts/board-image.sh      prints the image folder on its last line
#
# The image is for the system test only: root logs in on the serial console
# without a password. It is not the machine's image.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# Runtime libraries of the programs and the simulated DC; the rest is what a
# board needs to boot with systemd from its card.
packages=(systemd systemd-sysv udev kmod linux-image-armmp initramfs-tools
          libqt5widgets5 libqt5serialport5)
release=bookworm
mirror=${VIMBRO_BOARD_MIRROR:-http://deb.debian.org/debian}
cache_root=${VIMBRO_BOARD_CACHE:-/var/cache/vimbro-board}

key=$( { cat scripts/board-image.sh; find scripts/board/rootfs -type f | LC_ALL=C sort | xargs cat;
         echo "${packages[*]} $release $mirror"; } | sha256sum | cut -c1-16)
out=$cache_root/$key
if [ -f "$out/done" ]; then
    echo "$out"
    exit 0
fi

fail() { echo "board-image: $*" >&2; exit 1; }

bash scripts/install-deps.sh mmdebstrap arch-test e2fsprogs qemu-user-static binfmt-support qemu-system-arm
for tool in mmdebstrap mke2fs unshare; do
    command -v "$tool" >/dev/null || fail "$tool is missing (install it with scripts/install-deps.sh)"
done

# The armhf maintainer scripts run through the user-mode emulator, which the
# kernel starts through binfmt_misc.
if [ ! -e /proc/sys/fs/binfmt_misc/status ]; then
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc ||
        fail "cannot mount binfmt_misc; armhf programs cannot run here"
fi
[ -e /proc/sys/fs/binfmt_misc/qemu-arm ] || update-binfmts --enable qemu-arm ||
    fail "cannot register qemu-arm with binfmt_misc"

echo "== board image $key (several minutes: the packages are set up under emulation)"
start=$(date +%s)
work=$out.tmp
rm -rf "$work"
mkdir -p "$work"
rootfs=$work/rootfs

# The kernel's hook would build the initrd when the kernel is unpacked and
# again from a trigger; under emulation each costs minutes. The hook is
# stubbed during the install and the initrd built once afterwards, with only
# the modules that mount the root (scripts/board/rootfs/etc/initramfs-tools).
stub_initramfs='dpkg-divert --quiet --local --rename --add /usr/sbin/update-initramfs &&
    ln -s /bin/true /usr/sbin/update-initramfs'
unstub_initramfs='rm /usr/sbin/update-initramfs &&
    dpkg-divert --quiet --local --rename --remove /usr/sbin/update-initramfs'

# The emulator runs inside a private PID namespace, so nothing it starts
# outlives this build.
unshare --pid --fork --kill-child \
    mmdebstrap --mode=root --variant=minbase --architectures=armhf \
    --aptopt='APT::Install-Recommends "false"' \
    --include="$(IFS=,; echo "${packages[*]}")" \
    --essential-hook="chroot \"\$1\" sh -c '$stub_initramfs'" \
    --customize-hook="chroot \"\$1\" sh -c '$unstub_initramfs'" \
    --customize-hook="cp -r $root/scripts/board/rootfs/. \"\$1\"/" \
    --customize-hook='chroot "$1" sh -c "update-initramfs -c -k \$(ls /lib/modules)"' \
    --customize-hook='chroot "$1" systemd-machine-id-setup' \
    --customize-hook='mkdir -p "$1"/var/log/journal' \
    --customize-hook='chroot "$1" systemctl mask apt-daily.timer apt-daily-upgrade.timer' \
    --customize-hook='rm -rf "$1"/var/cache/apt/* "$1"/var/lib/apt/lists/*' \
    "$release" "$rootfs" "$mirror" ||
    fail "mmdebstrap failed (is $mirror reachable, and are the packages ${packages[*]} in $release?)"

kernel_version=$(ls "$rootfs/lib/modules")
cp "$rootfs/boot/vmlinuz-$kernel_version" "$work/vmlinuz"
cp "$rootfs/boot/initrd.img-$kernel_version" "$work/initrd.img"
cp "$rootfs/usr/lib/linux-image-$kernel_version/imx6q-sabrelite.dtb" "$work/board.dtb"

# Room for the packages, the journal and the state folder.
size_mib=$(( $(du -sm "$rootfs" | cut -f1) + 256 ))
mke2fs -q -t ext4 -L vimbro-root -d "$rootfs" "$work/rootfs.img" "${size_mib}M"
rm -rf "$rootfs"
echo "$kernel_version" >"$work/kernel-version"
touch "$work/done"
mv "$work" "$out"
echo "board image built in $(( $(date +%s) - start )) s"
echo "$out"
