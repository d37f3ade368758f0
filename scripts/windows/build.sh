#!/usr/bin/env bash
# Fresh Debian 12 machine to Windows installer: installs what is missing, cross-builds Qt for Windows (once:
# it is kept in a cache outside the repository), builds NumivexApp.exe against it, gathers the program with
# what it needs and wraps it in a 64-bit installer, build-windows/numivex-<version>-setup.exe.
# Extra arguments go to CMake's configure step (e.g. -DNUMIVEX_BASE_ADDRESS=http://www.example.org).
# NUMIVEX_WINDOWS_BUILD names another build folder (the checks build an older version beside this one);
# NUMIVEX_WINDOWS_EXTRA names a folder whose files are added to the program folder (the checks make that older
# version ship a file this one does not).
# With NUMIVEX_SIGN_CERT and NUMIVEX_SIGN_KEY set, the program, the uninstaller and the installer are signed
# (scripts/windows/sign.sh says how).
set -euo pipefail
# The installer's file lists are sorted, in the same order whatever the builder's locale.
export LC_ALL=C
cd "$(dirname "$0")/../.."
repo=$PWD
build=${NUMIVEX_WINDOWS_BUILD:-build-windows}

step_started=$SECONDS
step_done() { echo "== $1: $((SECONDS - step_started)) s" >&2; step_started=$SECONDS; }

bash scripts/setup.sh --windows
step_done "packages"

qt_prefix=$(bash scripts/windows/build-qt.sh | tail -n 1)
step_done "Qt for Windows"

# A build folder made against another Qt (other options, another cache) starts afresh: CMake keeps the
# toolchain and the Qt it first found.
toolchain="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake"
if [ -f "$build/CMakeCache.txt" ] &&
    [ "$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$build/CMakeCache.txt")" != "$toolchain" ]; then
    rm -rf "$build"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DNUMIVEX_BUILD_BENCH=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" "$@" >/dev/null
cmake --build "$build" --target numivex_windows_folder
step_done "NumivexApp.exe"

folder=$(sed -n "s/^NUMIVEX_WINDOWS_FOLDER:[A-Z]*=//p" "$build/CMakeCache.txt")
lists="$build/windows"
if [ -n "${NUMIVEX_WINDOWS_EXTRA:-}" ]; then
    cp -R "$NUMIVEX_WINDOWS_EXTRA/." "$folder/"
fi

signing=()
if [ -n "${NUMIVEX_SIGN_CERT:-}${NUMIVEX_SIGN_KEY:-}" ]; then
    sign="bash $repo/scripts/windows/sign.sh"
    build_value() { sed -n "s/^!define $1 \"\(.*\)\"$/\1/p" "$lists/build.nsh"; }
    # The gathered folder holds a fresh copy of the program each time.
    $sign "$folder/NumivexApp.exe" "$(build_value NAME)" "$(build_value BASE_ADDRESS)"
    signing=(-DSIGN="$sign")
    step_done "signing NumivexApp.exe"
fi

# The installer installs exactly the gathered files, and its uninstaller removes exactly those; neither
# starts while one of them is in use.
mkdir -p "$lists"
(
    cd "$folder"
    find . -type d | sort | while read -r dir; do
        dir=${dir#.}
        printf 'SetOutPath "$INSTDIR%s"\n' "${dir//\//\\}"
        find ".$dir" -maxdepth 1 -type f | sort | while read -r file; do
            printf 'File "%s"\n' "$folder/${file#./}"
        done
    done
) >"$lists/install-files.nsh"
(
    cd "$folder"
    find . -type f | sort | while read -r file; do
        file=${file#.}
        printf 'Delete "$INSTDIR%s"\n' "${file//\//\\}"
    done
    find . -mindepth 1 -type d | sort -r | while read -r dir; do
        dir=${dir#.}
        printf 'RMDir "$INSTDIR%s"\n' "${dir//\//\\}"
    done
) >"$lists/uninstall-files.nsh"

(
    cd "$folder"
    find . -type f | sort | while read -r file; do
        file=${file#./}
        printf '!insertmacro FILE_IN_USE "%s"\n' "${file//\//\\}"
    done
) >"$lists/check-files.nsh"

# The same list as the text the installer leaves in the folder (packaging/windows/folders.nsh): the next
# version's installer removes these files before it puts its own in place. The installer reads it as ASCII.
(
    cd "$folder"
    printf '; What the Numivex installer put in this folder: its uninstaller and the next upgrade go by it.\r\n'
    find . -type f | sort | while read -r file; do
        file=${file#./}
        printf 'file %s\r\n' "${file//\//\\}"
    done
    find . -mindepth 1 -type d | sort -r | while read -r dir; do
        dir=${dir#./}
        printf 'folder %s\r\n' "${dir//\//\\}"
    done
) >"$lists/installed-files.txt"
if LC_ALL=C grep -q '[^ -~[:space:]]' "$lists/installed-files.txt"; then
    echo "The program folder holds a name that is not ASCII: the installer's record cannot hold it" >&2
    exit 1
fi

makensis -V2 -DBUILD="$repo/$lists/build.nsh" -DFILES_IN="$repo/$lists/install-files.nsh" \
    -DFILES_OUT="$repo/$lists/uninstall-files.nsh" -DFILES_CHECK="$repo/$lists/check-files.nsh" \
    -DRECORD="$repo/$lists/installed-files.txt" -DSCRIPTS="$repo/scripts/windows" \
    "${signing[@]}" packaging/windows/numivex.nsi
installer=$(sed -n 's/^!define OUTFILE "\(.*\)"$/\1/p' "$lists/build.nsh")
step_done "installer"
echo "Windows installer: $installer ($(du -h "$installer" | cut -f1); the program folder is $(du -sh "$folder" | cut -f1))"
