#!/usr/bin/env bash
# scripts/virtual-display.sh, as docs/desktops.md gives it, on a machine without a desktop (no display, no session
# bus): it starts the program on a screen of the size asked for, names the display and the program's process
# on a line of its own, and the program's window is mapped there; when the program ends, the script ends with
# its status and no process it started is left running, down to a D-Bus daemon. A size it cannot use is
# refused before anything starts.
# Usage: virtual_display.sh SCRIPT PROGRAM
set -euo pipefail
script=$1
program=$2
work=$(mktemp -d)
# Every process started under the script inherits this mark in its environment (a bus daemon that detached
# itself too): the way to find what it left behind.
mark="NUMIVEX_VIRTUAL_DISPLAY_CHECK=$$-$RANDOM$RANDOM"
launcher=''
cleanup() {
    for pid in $(marked); do kill -KILL "$pid" 2>/dev/null || true; done
    [ -z "$launcher" ] || kill "$launcher" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "virtual display check failed: $*" >&2
    cat "$work/script.log" >&2 2>/dev/null || true
    exit 1
}

marked() { # the processes that carry the mark
    grep -lzxF -- "$mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}

mkdir -m 700 "$work/runtime" "$work/config"
without_desktop() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM -u NUMIVEX_VIRTUAL_DISPLAY_BUS \
        "$mark" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" "$@"
}

status=0
without_desktop bash "$script" --size 1100 "$program" >"$work/script.log" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--size 1100 ended with $status, not 2 (refused)"
grep -q "WIDTHxHEIGHT" "$work/script.log" || fail "--size 1100 was refused without saying what a size is"
[ -z "$(marked)" ] || fail "a refused size left processes running"

size=1100x700
without_desktop bash "$script" --size "$size" "$program" >"$work/script.log" 2>&1 &
launcher=$!

# The program's process, then its window on the display it was given.
deadline=$((SECONDS + 120))
numivex=''
while [ -z "$numivex" ]; do
    for pid in $(marked); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" != "$(readlink -f "$program")" ] || numivex=$pid
    done
    kill -0 "$launcher" 2>/dev/null || fail "the script ended before the program started"
    ((SECONDS < deadline)) || fail "the program did not start"
    [ -n "$numivex" ] || sleep 0.1
done
display=$(tr '\0' '\n' <"/proc/$numivex/environ" | sed -n 's/^DISPLAY=//p')
[ -n "$display" ] || fail "the program was started without a DISPLAY"
until DISPLAY=$display xdotool search --onlyvisible --class '^Numivex$' >/dev/null 2>&1; do
    kill -0 "$numivex" 2>/dev/null || fail "the program ended before its window was mapped"
    ((SECONDS < deadline)) || fail "no window of the program was mapped on $display"
    sleep 0.1
done
echo "the program's window is mapped on $display"
line="numivex: display $display, pid $numivex"
grep -qxF "$line" "$work/script.log" || fail "no line of its own saying \"$line\""
screen=$(DISPLAY=$display xdpyinfo | awk '/dimensions:/ { print $2 }')
[ "$screen" = "$size" ] || fail "the screen is $screen, not the $size asked for"
echo "the script said \"$line\", on a screen of $screen"

# Ended as the desktop ends it; the script ends with the program's status (0).
kill -TERM "$numivex"
status=0
timeout 60 tail --pid="$launcher" -f /dev/null || fail "the script did not end after the program"
wait "$launcher" || status=$?
launcher=''
[ "$status" -eq 0 ] || fail "the script ended with $status, the program with 0"

# What it started may take a moment to see its bus or display go: give it as long as a loaded machine needs.
deadline=$((SECONDS + 30))
while left=$(marked) && [ -n "$left" ]; do
    if ((SECONDS >= deadline)); then
        fail "left running after the program ended: $(for pid in $left; do ps -o pid=,args= -p "$pid"; done)"
    fi
    sleep 0.2
done
echo "the program started on a display of its own, and nothing it started is left running"
