#!/usr/bin/env bash
# Builds the Windows installer once more, from a copy of the source, and fails unless the program folder it
# installs (NumivexApp.exe, the DLLs, the licences) and the installer are the same bytes as those of the
# build already made in BUILD_FOLDER by scripts/windows/build.sh. The second build differs from that one in
# the folder it is built in, the time and date (a year on, with libfaketime), the checkout's file times, the
# time zone, the locale, the umask and the order in which the file system lists a folder (disorderfs). It
# reuses the cached Qt for Windows of the first build. On a difference it prints diffoscope's report.
# Usage: reproducible-windows.sh SOURCE_FOLDER BUILD_FOLDER WORK_FOLDER [CMake options the first build had]
set -euo pipefail
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$3
shift 3
started=$SECONDS

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$2/CMakeCache.txt"; }
toolchain=$(cache_value CMAKE_TOOLCHAIN_FILE "$build")
qt_prefix=${toolchain%/lib/cmake/Qt6/qt.toolchain.cmake}
if [ ! -f "$qt_prefix/.numivex-complete" ]; then
    echo "$build was not built against a finished Qt for Windows (toolchain: $toolchain)" >&2
    exit 1
fi
first_folder=$(cache_value NUMIVEX_WINDOWS_FOLDER "$build")
first_installer=$build/numivex-$(cache_value CMAKE_PROJECT_VERSION "$build")-setup.exe

variations=()
# shellcheck source=tests/release/varied-build.sh
source "$(dirname "$0")/varied-build.sh"

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)

copy=$work/a/longer/path/numivex-copy
copy_checkout "$source" "$copy"
elsewhere_and_older "$copy"
shuffled_view "$copy" "$work/shuffled"
second=$shuffled
other_locale "$work/locales"
run=()
later_clock
(
    umask 077
    # The Qt for Windows that the first build used, wherever its cache is.
    export NUMIVEX_CACHE=${qt_prefix%/*}
    if [ -n "$locale_path" ]; then
        export LOCPATH=$locale_path
    fi
    export TZ=Pacific/Kiritimati LC_ALL=$locale LANG=$locale LANGUAGE=fr_CH:fr
    cd "$second" && "${run[@]}" bash scripts/windows/build.sh "$@" >"$work/build.log" 2>&1
) || {
    cat "$work/build.log" >&2
    exit 1
}
echo "Built again in $((SECONDS - started)) s, varying: $(listed "${variations[@]}")"

second_build=$second/build-windows
second_folder=$(cache_value NUMIVEX_WINDOWS_FOLDER "$second_build")
second_installer=$second_build/${first_installer##*/}
status=0
if ! diff -r -q "$first_folder" "$second_folder" >/dev/null; then
    echo "The program folders differ:" >&2
    diffoscope --text - --exclude-directory-metadata=yes --max-text-report-size 200000 \
        "$first_folder" "$second_folder" >&2 || true
    status=1
fi
if ! cmp -s "$first_installer" "$second_installer"; then
    echo "The installers differ:" >&2
    diffoscope --text - --max-text-report-size 200000 "$first_installer" "$second_installer" >&2 || true
    status=1
fi
if [ "$status" -eq 0 ]; then
    echo "Both builds made the same program folder and the same ${first_installer##*/}:" \
        "$(sha256sum "$first_installer" | cut -d' ' -f1)"
fi
exit "$status"
