#!/usr/bin/env bash
# On a Wayland desktop that offers XWayland (WAYLAND_DISPLAY and DISPLAY both set, no platform chosen), the
# program shows its window on the X display and writes nothing: no warning about Wayland, whether or not Qt's
# Wayland plugin is installed. Run it inside private-desktop.sh. Usage: wayland_desktop.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
pid=''
cleanup() {
    [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "Wayland desktop check failed: $*" >&2
    exit 1
}

# The compositor's socket need not exist: a program that took Wayland would fail on it, or warn and fall back.
env -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-numivex-check XDG_SESSION_TYPE=wayland \
    "$program" >"$work/out" 2>"$work/err" &
pid=$!
deadline=$((SECONDS + 60))
until xdotool search --onlyvisible --pid "$pid" --class '^Numivex$' >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$work/err")"
    ((SECONDS < deadline)) || fail "no window of the program was mapped on $DISPLAY"
    sleep 0.1
done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=''
[ "$status" -eq 0 ] || fail "the program ended with $status"
[ ! -s "$work/out" ] || fail "it wrote to standard output: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "it wrote to standard error: $(cat "$work/err")"
echo "on a Wayland desktop with XWayland the window went to $DISPLAY, without a word"
