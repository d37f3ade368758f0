#!/usr/bin/env bash
# Builds the Debian package twice from copies of the source and fails unless the two are the same bytes.
# The second build differs from the first in everything a builder's machine may differ in: the folder it is
# built in, the time and date (a year on, with libfaketime), the checkout's file times, the time zone, the
# locale, the umask, the user, and the order in which the file system lists a folder (disorderfs). On a
# difference it prints diffoscope's report.
# Usage: reproducible-deb.sh SOURCE_FOLDER WORK_FOLDER
set -euo pipefail
source=$(cd "$1" && pwd)
work=$2
started=$SECONDS

variations=()
# shellcheck source=tests/release/varied-build.sh
source "$(dirname "$0")/varied-build.sh"

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)

copy_source() {
    if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$source" ]; then
        copy_checkout "$source" "$1"
    else
        mkdir -p "$1"
        (cd "$source" && find . -mindepth 1 -maxdepth 1 ! -name 'build*' -exec cp -a -t "$1" {} +)
    fi
}

# The first build: plain.
first=$work/first/numivex
copy_source "$first"
(
    umask 022
    export TZ=UTC LC_ALL=C LANG=C
    cd "$first" && bash scripts/release-deb.sh build-release "$work/first/out" >/dev/null
)

# The second build, elsewhere and otherwise.
variations=()
second_source=$work/second/a/longer/path/numivex-copy
copy_source "$second_source"
elsewhere_and_older "$second_source"
shuffled_view "$second_source" "$work/second/shuffled" --multi-user=yes
second=$shuffled
mkdir -p "$work/second/home"
other_locale "$work/second/locales"
run=()
# Another user, where root may switch to one that can reach the work folder.
mkdir -p "$work/second/out"
if [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null; then
    chown -R nobody:nogroup "$second_source" "$work/second/out" "$work/second/home"
    if runuser -u nobody -- test -w "$second/scripts" -a -w "$work/second/out"; then
        run=(runuser -u nobody --)
        variations+=("user")
    fi
fi
later_clock
(
    umask 077
    if [ -n "$locale_path" ]; then
        export LOCPATH=$locale_path
    fi
    export TZ=Pacific/Kiritimati LC_ALL=$locale LANG=$locale LANGUAGE=fr_CH:fr HOME=$work/second/home
    cd "$second" && "${run[@]}" bash scripts/release-deb.sh build-elsewhere "$work/second/out" >/dev/null
)

echo "Built twice in $((SECONDS - started)) s, varying: $(listed "${variations[@]}")"
not_varied "build folder" "file times" "time zone" "locale" "umask" "listing order" "user" "date and time"

one=("$work"/first/out/*.deb)
two=("$work"/second/out/*.deb)
if [ "${one[*]##*/}" != "${two[*]##*/}" ]; then
    echo "The builds made differently named packages: ${one[*]##*/} and ${two[*]##*/}" >&2
    exit 1
fi
if ! cmp -s "${one[0]}" "${two[0]}"; then
    echo "The two builds of ${one[0]##*/} differ:" >&2
    diffoscope --text - --max-text-report-size 200000 "${one[0]}" "${two[0]}" >&2 || true
    exit 1
fi
echo "Both builds made the same ${one[0]##*/}: $(sha256sum "${one[0]}" | cut -d' ' -f1)"
