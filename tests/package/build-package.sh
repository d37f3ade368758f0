#!/usr/bin/env bash
# Makes the Debian package from the build folder, as `cpack -G DEB` does there, into a folder of its own,
# and unpacks it beside for the checks that read the installed files.
# Usage: build-package.sh BUILD_FOLDER CHECK_FOLDER
set -euo pipefail
build=$1
check=$2
rm -rf "$check"
mkdir -p "$check"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$check" >"$check/cpack.log" 2>&1 || {
    cat "$check/cpack.log" >&2
    exit 1
}
debs=("$check"/numivex_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "cpack made no single numivex_*.deb in $check" >&2
    exit 1
fi
dpkg-deb -x "${debs[0]}" "$check/unpacked"
echo "made ${debs[0]##*/}"
