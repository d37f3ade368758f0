#!/usr/bin/env bash
# Installs the Debian 12 packages that building (and, with --tests, testing) Numivex needs. As root it runs
# apt-get; otherwise it prints the apt-get line to run and fails.
set -euo pipefail

# Building also renders the icon theme's PNGs from the SVG (rsvg-convert), and cpack makes the Debian package
# with dpkg-shlibdeps (dpkg-dev), which picks out the binaries with file. The benchmark's X client is built
# on xcb and its XTEST extension (pkg-config finds them).
build_packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev fonts-dejavu-core
                librsvg2-bin dpkg-dev file pkg-config libxcb1-dev libxcb-xtest0-dev)
# The end-to-end checks drive the real program on a virtual X server through the accessibility tree. The
# package checks run the desktop entry and software centre validators and lintian, install into a staging
# root (fakeroot when not root), start the program through its desktop entry (gio) and read its ELF (readelf).
test_packages=(xvfb openbox xdotool x11-utils dbus at-spi2-core python3 python3-gi gir1.2-atspi-2.0
               python3-pyatspi desktop-file-utils appstream lintian fakeroot libglib2.0-bin binutils)

wanted=("${build_packages[@]}")
if [ "${1:-}" = "--tests" ]; then
    wanted+=("${test_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Numivex needs these Debian packages. Install them as root, then run this command again:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
