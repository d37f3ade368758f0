#!/usr/bin/env bash
# Makes the Debian package of a release from this checkout, in a build folder of its own that builds only
# what the package holds (no tests, no benchmark). Prints the package's path.
# Usage: release-deb.sh BUILD_FOLDER OUTPUT_FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
out=$2
# cpack gives the package's folders and its archive members the permissions the umask leaves them.
umask 022
mkdir -p "$build"
log=$build/release-deb.log
# Shows a step's output only when it fails.
quietly() {
    "$@" >"$log" 2>&1 || {
        cat "$log" >&2
        exit 1
    }
}
# --fresh: nothing an earlier configure left in the cache (another web site, say) carries over.
quietly cmake --fresh -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DNUMIVEX_BUILD_BENCH=OFF
quietly cmake --build "$build"
rm -rf "$build/cpack"
quietly cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/cpack"
mkdir -p "$out"
debs=("$build"/cpack/numivex_*.deb)
mv "${debs[@]}" "$out/"
echo "$(cd "$out" && pwd)/${debs[0]##*/}"
