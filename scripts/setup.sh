#!/usr/bin/env bash
# Installs the Debian 12 packages that building Numivex needs; --tests adds what the tests need, --windows what
# the Windows installer and its checks under Wine need (flags combine). As root it runs apt-get; otherwise it
# prints the apt-get line to run and fails. It waits for a package lock that another program holds.
set -euo pipefail

# Building also renders the icon theme's PNGs from the SVG (rsvg-convert), and cpack makes the Debian package
# with dpkg-shlibdeps (dpkg-dev), which picks out the binaries with file. The program asks the X11 window
# manager through xcb to leave its about screen out of the task bar (pkg-config finds xcb). Qt's private
# headers give the widget kit Qt's accessibility cache, whose connections it must drop.
build_packages=(cmake ninja-build g++ qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-qpa-plugins
                libgl-dev fonts-dejavu-core librsvg2-bin dpkg-dev file pkg-config libxcb1-dev)
# The end-to-end checks drive the real program on a virtual X server through the accessibility tree. The
# package checks run the desktop entry and software centre validators and lintian, install into a staging
# root (fakeroot when not root), start the program through its desktop entry (gio) and read its ELF (readelf).
# The benchmark's X client is built on xcb's XTEST extension too; without it the build leaves the benchmark
# out. One check runs the Orca screen reader, speaking through speech-dispatcher into a file (its generic
# module; the audio plugins give it the silent ALSA device it insists on opening). The release checks build
# the packages twice under another clock (faketime), file listing order (disorderfs) and locale (made from the
# locales package's sources), and report differences with diffoscope. The checks of several monitors and
# scales set RandR monitors and Xft.dpi (x11-xserver-utils); they and the focus ring check read the screen's
# pixels with ImageMagick's import. clazy checks the sources for misuse of Qt. The checks that depend on the
# window manager run under GNOME's mutter too.
test_packages=(clazy mutter xvfb openbox xdotool x11-utils x11-xserver-utils imagemagick dbus at-spi2-core python3 python3-gi gir1.2-atspi-2.0
               python3-pyatspi desktop-file-utils appstream lintian fakeroot libglib2.0-bin binutils
               libxcb-xtest0-dev orca speech-dispatcher speech-dispatcher-audio-plugins python3-speechd
               diffoscope-minimal disorderfs faketime locales)

# The Windows build: a MinGW cross compiler, the host Qt tools the cross-built Qt runs at build time, icon and
# installer makers (dpkg-dev unpacks the Qt source), the signing tool; its checks run the installer under Wine
# on a virtual X server, read the screen with OCR and sign with a throwaway certificate (openssl).
windows_packages=(cmake ninja-build dpkg-dev xz-utils qt6-base-dev-tools g++-mingw-w64-x86-64-posix mingw-w64-tools
                  icoutils nsis osslsigncode wine64 fonts-wine xvfb openbox xdotool x11-utils imagemagick
                  tesseract-ocr python3 openssl)

wanted=("${build_packages[@]}")
for flag in "$@"; do
    case "$flag" in
    --tests) wanted+=("${test_packages[@]}") ;;
    --windows) wanted+=("${windows_packages[@]}") ;;
    *)
        echo "setup.sh: unknown option $flag (known: --tests, --windows)" >&2
        exit 2
        ;;
    esac
done

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    self="$(cd "$(dirname "$0")" && pwd)/setup.sh"
    echo "Numivex needs these Debian packages: ${missing[*]}" >&2
    echo "Install them as root (with root's password; or through sudo where it is set up), then run this command again:" >&2
    echo "  su -c 'bash $(printf '%q' "$self")${*:+ $*}'" >&2
    exit 1
fi

# apt and dpkg lock these files while they work; on a fresh desktop the first boot's updates hold them for
# minutes. /proc/locks names the holder of each (dpkg's locks are fcntl locks, which flock cannot test).
package_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
lock_wait_seconds=600
lock_holder() { # prints "NAME (pid N)" of a process holding one of the package locks; fails when none does
    local file device inode pid
    for file in "${package_locks[@]}"; do
        [ -e "$file" ] || continue
        device=$(stat -c %d "$file")
        inode=$(stat -c %i "$file")
        # /proc/locks: "N: POSIX ADVISORY WRITE PID MAJOR:MINOR:INODE START END", major and minor in hex;
        # a waiting request has "->" after the number and is no holder.
        pid=$(awk -v id="$(printf '%02x:%02x:%s' $(((device >> 8) & 0xfff)) \
            $(((device & 0xff) | ((device >> 12) & 0xfff00))) "$inode")" \
            '$2 != "->" && $6 == id { print $5; exit }' /proc/locks)
        if [ -n "$pid" ]; then
            echo "$(cat "/proc/$pid/comm" 2>/dev/null || echo "another program") (pid $pid)"
            return 0
        fi
    done
    return 1
}
wait_for_package_lock() { # says once that it waits, then waits until the locks are free, for up to 10 minutes
    local holder deadline=$((SECONDS + lock_wait_seconds)) said=''
    while holder=$(lock_holder); do
        if [ -z "$said" ]; then
            echo "setup.sh: waiting for the package lock held by $holder, for up to $((lock_wait_seconds / 60)) minutes"
            said=yes
        fi
        if ((SECONDS >= deadline)); then
            echo "setup.sh: the package lock is still held by $holder; try again once it has finished" >&2
            exit 1
        fi
        sleep 2
    done
}

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# The timeout covers a lock taken between the test above and apt's own start.
wait_for_package_lock
apt-get -o DPkg::Lock::Timeout=$lock_wait_seconds update -qq
wait_for_package_lock
apt-get -o DPkg::Lock::Timeout=$lock_wait_seconds install -y -qq --no-install-recommends "${missing[@]}"
