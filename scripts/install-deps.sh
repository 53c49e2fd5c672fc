#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test the runner.
# Extra package names may be given as arguments.
set -euo pipefail
. "$(dirname "$0")/lib/packages.sh"

install_missing_packages build-essential cmake pkg-config qtbase5-dev qtbase5-dev-tools \
    libqt5serialport5-dev libsystemd-dev fonts-dejavu-core xvfb xauth \
    x11-utils imagemagick valgrind systemd "$@"
