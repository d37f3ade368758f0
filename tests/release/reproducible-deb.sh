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

listed() {
    local text
    text=$(printf '%s, ' "$@")
    echo "${text%, }"
}

# shellcheck disable=SC2317 # called on exit
cleanup() {
    if [ -n "${mounted:-}" ]; then
        fusermount -u "$mounted" || true
    fi
}
trap cleanup EXIT

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)

# What a checkout of the source holds: the files git knows of and the new ones it does not ignore.
copy_source() {
    mkdir -p "$1"
    if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$source" ]; then
        (cd "$source" && git ls-files -z --cached --others --exclude-standard |
            xargs -0 cp --parents --no-dereference -t "$1")
    else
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
second_source=$work/second/a/longer/path/numivex-copy
copy_source "$second_source"
# Its checkout is half a year older.
find "$second_source" -exec touch -h -d '-200 days' {} +
second=$second_source
variations=("build folder" "file times" "time zone" "locale" "umask")
if command -v disorderfs >/dev/null && [ -e /dev/fuse ]; then
    second=$work/second/shuffled
    mkdir -p "$second"
    if disorderfs --shuffle-dirents=yes --multi-user=yes "$second_source" "$second" >/dev/null 2>&1; then
        mounted=$second
        variations+=("listing order")
    else
        second=$second_source
    fi
fi
mkdir -p "$work/second/home"

# A locale that sorts and writes dates otherwise, made privately (no system locale needs generating).
locale=C.UTF-8
locale_path=
mkdir -p "$work/second/locales"
if localedef -i fr_CH -f UTF-8 "$work/second/locales/fr_CH.UTF-8" >/dev/null 2>&1; then
    locale_path=$work/second/locales
    locale=fr_CH.UTF-8
fi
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
if command -v faketime >/dev/null; then
    run+=(faketime -f '+400d')
    variations+=("date and time")
fi
(
    umask 077
    if [ -n "$locale_path" ]; then
        export LOCPATH=$locale_path
    fi
    export TZ=Pacific/Kiritimati LC_ALL=$locale LANG=$locale LANGUAGE=fr_CH:fr HOME=$work/second/home
    cd "$second" && "${run[@]}" bash scripts/release-deb.sh build-elsewhere "$work/second/out" >/dev/null
)

missing=()
for variation in "build folder" "file times" "time zone" "locale" "umask" "listing order" "user" "date and time"; do
    printf '%s\n' "${variations[@]}" | grep -qx "$variation" || missing+=("$variation")
done
echo "Built twice in $((SECONDS - started)) s, varying: $(listed "${variations[@]}")"
if [ ${#missing[@]} -gt 0 ]; then
    echo "Not varied on this machine: $(listed "${missing[@]}")"
fi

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
