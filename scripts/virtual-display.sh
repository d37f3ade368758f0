#!/usr/bin/env bash
# Runs Numivex on a virtual X server, for a machine without a desktop: Xvfb on the first free display, the
# openbox window manager, and a D-Bus session bus of its own (without one, the toolkit starts a bus through
# dbus-launch where that is installed, which lives as long as the X server). Each part is waited for before
# the next starts. Once the program starts, a line of its own on standard output names the display and the
# program's process: "numivex: display :N, pid P". When the program ends, everything started here ends too,
# and the script ends with the program's status.
# Usage: virtual-display.sh [--size WIDTHxHEIGHT] [COMMAND [ARGUMENT...]]
#        (default: a 1024x768 screen and the program built in build/)
set -euo pipefail

for tool in Xvfb openbox xprop dbus-run-session; do
    if ! command -v "$tool" >/dev/null; then
        echo "virtual-display.sh needs $tool: apt-get install -y xvfb openbox x11-utils dbus (as root)" >&2
        exit 2
    fi
done
if [ -z "${NUMIVEX_VIRTUAL_DISPLAY_BUS:-}" ]; then
    # dbus-run-session ends the bus when the script ends, and what the bus started ends with it.
    exec env NUMIVEX_VIRTUAL_DISPLAY_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
size=1024x768
if [ "${1:-}" = --size ]; then
    size=${2:-}
    shift $(($# >= 2 ? 2 : 1))
fi
if ! [[ $size =~ ^[1-9][0-9]{1,4}x[1-9][0-9]{1,4}$ ]]; then
    echo "virtual-display.sh: --size takes WIDTHxHEIGHT in pixels, such as 1280x1024, not '$size'" >&2
    exit 2
fi
if [ $# -eq 0 ]; then
    set -- "$(cd "$(dirname "$0")/.." && pwd)/build/src/NumivexApp"
fi

work=$(mktemp -d)
xvfb='' window_manager=''
stop_all() {
    [ -z "$window_manager" ] || kill "$window_manager" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap stop_all EXIT

wait_until() { # wait_until PID LOG COMMAND...: until COMMAND succeeds, while PID runs, for up to a minute
    local pid=$1 log=$2 deadline=$((SECONDS + 60))
    shift 2
    until "$@" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null || ((SECONDS >= deadline)); then
            echo "virtual-display.sh: gave up waiting for: $*" >&2
            cat "$log" >&2
            exit 1
        fi
        sleep 0.1
    done
}

# Xvfb picks the first free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_until "$xvfb" "$work/xvfb.log" test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
window_manager=$!
wait_until "$window_manager" "$work/openbox.log" bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

# The shell names its own process and becomes the program, so the line names the program's process while it
# runs in the foreground (Ctrl+C reaches it).
status=0
bash -c 'echo "numivex: display $DISPLAY, pid $$"; exec "$@"' virtual-display.sh "$@" || status=$?
exit "$status"
