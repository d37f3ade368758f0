#!/usr/bin/env bash
# Cross-builds the Qt base module for 64-bit Windows from Debian's Qt source and installs it into a cache
# folder outside the repository, named after the Qt version and a hash of the options below; a finished one
# is reused. Prints the folder's path as its last line. The cache is $NUMIVEX_CACHE (default ~/.cache/numivex).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
cache=${NUMIVEX_CACHE:-$HOME/.cache/numivex}
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"

# What Numivex needs of Qt: Core, Gui and Widgets (the one-copy check is a named kernel object of the Windows
# API, so no Network). Image formats, fonts and text shaping come from Qt's bundled copies; the rest is
# switched off to keep the build short and the installer small. Debian's source lacks the tablet library (no tablet
# events), and the Windows platform plugin of 6.4 fails to link DirectWrite 3 without Direct2D.
options=(
    -release -shared -xplatform win32-g++ -qt-host-path /usr -nomake tests -nomake examples
    -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -no-feature-jpeg -no-zstd
    -no-opengl -no-dbus -no-pkg-config -no-feature-vulkan
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-testlib -no-feature-xml
    -no-feature-concurrent -no-feature-tabletevent -no-feature-direct2d -no-feature-directwrite3
)

source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools)
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools | sed 's/[+~-].*//')
# The key also changes with how paths are mapped out of the DLLs (below).
key=$( (printf '%s\n' "$source_version" "${options[@]}" file-prefix-map && cat "$toolchain") | sha256sum | cut -c1-12)
prefix="$cache/qt-$qt_version-mingw-$key"

# Qt's licences go with every copy of the program, and so does where Qt's source comes from.
write_licences() {
    local source_tree=$1 folder="$prefix/licences"
    rm -rf "$folder"
    mkdir -p "$folder"
    find "$source_tree/LICENSES" -name '*.txt' ! -name 'LicenseRef-Qt-Commercial.txt' -exec cp {} "$folder" \;
    cp "$source_tree/debian/copyright" "$folder/COPYRIGHT.txt"
    cat >"$folder/SOURCE.txt" <<TEXT
Numivex for Windows uses the Qt $qt_version libraries (the Qt6*.dll files) and the Qt plugins (the DLLs in
the folders beside them) under the GNU Lesser General Public License version 3 (LGPL-3.0-only.txt here).
COPYRIGHT.txt lists the copyright holders and licences of every part of that source, including the
libraries bundled with it (FreeType, HarfBuzz, libpng, zlib, PCRE2 and others).

They were built from Debian's source package qt6-base, version $source_version (Qt's own source with
Debian's fixes, listed in its debian/patches folder), which the Debian archive keeps available (on Debian:
apt-get source qt6-base=$source_version), cross-compiled with MinGW-w64 and configured with:
  ${options[*]}
You may rebuild them from that source and replace the DLLs beside NumivexApp.exe with your own.
TEXT
}

if [ -f "$prefix/.numivex-complete" ]; then
    echo "Reusing the Windows Qt in $prefix" >&2
    [ -f "$prefix/licences/SOURCE.txt" ] || write_licences "$(bash "$here/qt-source.sh" "$cache" | tail -n 1)"
    echo "$prefix"
    exit 0
fi

started=$SECONDS
source_tree=$(bash "$here/qt-source.sh" "$cache" | tail -n 1)
echo "Qt source: $source_tree ($((SECONDS - started)) s)" >&2

build="$prefix.build"
# The DLLs carry no trace of where this cache lies, so that every machine's build of them is the same.
prefix_map="-ffile-prefix-map=$source_tree=/usr/src/qt6-base -ffile-prefix-map=$build=/usr/src/qt6-base-build"
log="$build/build.log"
mkdir -p "$build"
rm -rf "$prefix"
step=$SECONDS
if [ ! -f "$build/build.ninja" ]; then
    echo "Configuring Qt $qt_version for Windows in $build" >&2
    if ! (cd "$build" && nice -n 15 "$source_tree/configure" -prefix "$prefix" "${options[@]}" -- -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_C_FLAGS="$prefix_map" -DCMAKE_CXX_FLAGS="$prefix_map") \
        >"$build/configure.log" 2>&1; then
        tail -n 40 "$build/configure.log" >&2
        rm -f "$build/build.ninja"
        echo "build-qt.sh: configuring Qt failed; the whole log is $build/configure.log" >&2
        exit 1
    fi
    echo "Configured in $((SECONDS - step)) s" >&2
fi

step=$SECONDS
echo "Building Qt for Windows (long: 35 minutes of processor time, about 18 minutes on two idle cores); log: $log" >&2
if ! nice -n 15 cmake --build "$build" >"$log" 2>&1; then
    grep -B 2 -A 20 -m 3 "FAILED:" "$log" >&2 || tail -n 40 "$log" >&2
    echo "build-qt.sh: building Qt failed; the whole log is $log" >&2
    exit 1
fi
echo "Built in $((SECONDS - step)) s" >&2

cmake --install "$build" >"$build/install.log" 2>&1
write_licences "$source_tree"
touch "$prefix/.numivex-complete"
rm -rf "$build"
echo "Windows Qt ready in $prefix ($(du -sh "$prefix" | cut -f1), $((SECONDS - started)) s in all)" >&2
echo "$prefix"
