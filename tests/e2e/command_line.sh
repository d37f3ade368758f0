#!/usr/bin/env bash
# The real program answers --help, --version and a wrong command line on its own streams and ends, without
# opening a window or taking the instance lock; with a display too (run it inside private-desktop.sh). Started
# without any display, it says so and ends with status 3.
# Usage: command_line.sh PROGRAM VERSION
set -euo pipefail
program=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"

fail() {
    echo "command-line check failed: $*" >&2
    exit 1
}

# answers STATUS ARGUMENT...: runs the program, which must end by itself with STATUS.
answers() {
    local expected=$1 status=0
    shift
    timeout 20 "$program" "$@" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -ne 124 ] || fail "'$*' did not end (a window is open?)"
    [ "$status" -eq "$expected" ] || fail "'$*' ended with $status, expected $expected: $(cat "$work/err")"
    local left
    left=$(find "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" -mindepth 1)
    [ -z "$left" ] || fail "'$*' left $left"
}

answers 0 --version
[ "$(cat "$work/out")" = "Numivex $version" ] || fail "--version printed '$(cat "$work/out")'"
[ ! -s "$work/err" ] || fail "--version wrote to standard error: $(cat "$work/err")"

answers 0 --help
grep -q '^Usage: ' "$work/out" || fail "--help printed no usage: $(cat "$work/out")"
grep -q -- '--version' "$work/out" || fail "--help does not name --version"
[ ! -s "$work/err" ] || fail "--help wrote to standard error: $(cat "$work/err")"

answers 2 --no-such-option
[ ! -s "$work/out" ] || fail "a wrong option wrote to standard output: $(cat "$work/out")"
grep -q "Unknown option 'no-such-option'" "$work/err" || fail "a wrong option said: $(cat "$work/err")"
grep -q '^Usage: ' "$work/err" || fail "a wrong option printed no usage on standard error"

answers 0 -reverse -v

# An answer that cannot be written is a failure, said on standard error, never status 0.
# lost_answer WHERE ARGUMENT: WHERE is "full" (standard output is /dev/full) or "closed".
lost_answer() {
    local where=$1 argument=$2 status=0
    if [ "$where" = full ]; then
        timeout 20 "$program" "$argument" >/dev/full 2>"$work/err" || status=$?
    else
        timeout 20 "$program" "$argument" >&- 2>"$work/err" || status=$?
    fi
    [ "$status" -eq 1 ] || fail "'$argument' with standard output $where ended with $status, expected 1"
    grep -q '^Numivex: cannot write to standard output: ' "$work/err" ||
        fail "'$argument' with standard output $where said: $(cat "$work/err")"
}
for where in full closed; do
    for argument in --version --help; do
        lost_answer "$where" "$argument"
    done
done

# Without any display the program itself says what is missing, in place of the toolkit's crash.
DISPLAY='' WAYLAND_DISPLAY='' QT_QPA_PLATFORM='' answers 3
[ ! -s "$work/out" ] || fail "without a display it wrote to standard output: $(cat "$work/out")"
no_display="Numivex needs a graphical desktop: no X11 or Wayland display was found (neither DISPLAY nor \
WAYLAND_DISPLAY is set)."
[ "$(cat "$work/err")" = "$no_display" ] || fail "without a display it said: $(cat "$work/err")"
# An X display that cannot be opened is said as such, with the same status, in place of the toolkit's crash.
# DISPLAY values: a display with no X server behind it, and no display name at all.
[ ! -e /tmp/.X11-unix/X179 ] || fail "an X server runs at :179 here"
while IFS='|' read -r display reason; do
    DISPLAY=$display WAYLAND_DISPLAY='' QT_QPA_PLATFORM='' answers 3
    [ ! -s "$work/out" ] || fail "with DISPLAY=$display it wrote to standard output: $(cat "$work/out")"
    [ "$(cat "$work/err")" = "Numivex cannot open the display $display: $reason." ] ||
        fail "with DISPLAY=$display it said: $(cat "$work/err")"
done <<'EOF_DISPLAYS'
:179|no X server answers there, or it refused the connection
bogus!!|that is no display name
EOF_DISPLAYS

echo "--help, --version, a wrong option, a lost answer, a start without a display and with one that cannot be opened answered without a window or a lock"
