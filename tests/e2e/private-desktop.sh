#!/usr/bin/env bash
# Runs a command inside a private desktop of its own: a virtual X server, a window manager, a session bus and
# the accessibility bus, with fresh configuration and runtime folders. Everything started here is stopped
# again when the command ends. Usage: private-desktop.sh COMMAND [ARGUMENT...]
# The window manager is openbox, or GNOME's mutter (as an X11 window manager) with
# NUMIVEX_WINDOW_MANAGER=mutter.
set -euo pipefail

# The program's one-copy check lives at the same places for every copy of a user, whatever the environment
# (/run/user/<uid> where it exists, else /tmp/NumivexApp-<uid>). In a mount namespace of its own the desktop
# gets empty folders there, so that it neither meets a copy running elsewhere for the same user (another
# desktop check, the developer's own) nor leaves anything behind. Only root may do this here; otherwise the
# desktop shares those places with the user's other copies.
if [ -z "${NUMIVEX_PRIVATE_PLACES:-}" ] && [ "$(id -u)" -eq 0 ]; then
    mkdir -p -m 700 /tmp/NumivexApp-0
    exec env NUMIVEX_PRIVATE_PLACES=1 unshare --mount --propagation private bash -c '
        mount -t tmpfs -o mode=700 tmpfs /tmp/NumivexApp-0 &&
            { [ ! -d /run/user/0 ] || mount -t tmpfs -o mode=700 tmpfs /run/user/0; } &&
            exec bash "$0" "$@"' "$0" "$@"
fi

if [ -z "${NUMIVEX_PRIVATE_BUS:-}" ]; then
    exec env NUMIVEX_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
started=()
stop_all() {
    local pid
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        pid=${started[i]}
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap stop_all EXIT

# How long each part of the desktop may take to come up. A loaded machine can take many seconds; the checks
# poll, so a generous bound costs nothing when the parts are quick, and a part that dies is given up at once.
startup_bound=${NUMIVEX_DESKTOP_WAIT_SECONDS:-60}

wait_for() { # wait_for PID LOG COMMAND...: until COMMAND succeeds while PID runs
    local pid=$1 log=$2 deadline=$((SECONDS + startup_bound))
    shift 2
    until "$@" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null || ((SECONDS >= deadline)); then
            echo "private-desktop: gave up waiting for: $*" >&2
            cat "$log" >&2 2>/dev/null || true
            return 1
        fi
        sleep 0.1
    done
}

# The X server (of NUMIVEX_DESKTOP_SCREEN pixels, 1024x768 unless given) and the window manager. Another desktop ending at the same moment can take the new server's
# display with it (its server removes its files as it goes), so a window manager that cannot reach the
# display gets a new server, up to three times.
start_x() {
    local attempt
    for attempt in 1 2 3; do
        rm -f "$work/display"
        Xvfb -displayfd 3 -screen 0 "${NUMIVEX_DESKTOP_SCREEN:-1024x768}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
        xvfb=$!
        started+=("$xvfb")
        wait_for "$xvfb" "$work/xvfb.log" test -s "$work/display" || continue
        export DISPLAY=":$(head -n 1 "$work/display")"
        case ${NUMIVEX_WINDOW_MANAGER:-openbox} in
        openbox) openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
        mutter) mutter --x11 --replace --sm-disable >"$work/wm.log" 2>&1 & ;;
        *)
            echo "private-desktop: unknown window manager ${NUMIVEX_WINDOW_MANAGER} (openbox or mutter)" >&2
            return 2
            ;;
        esac
        started+=($!)
        if wait_for "$!" "$work/wm.log" bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
        then
            return 0
        fi
        echo "private-desktop: the desktop did not come up (attempt $attempt); starting another X server" >&2
        kill "$xvfb" 2>/dev/null || true
    done
    return 1
}
start_x

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y.log" 2>&1 &
started+=($!)
wait_for "$!" "$work/a11y.log" \
    dbus-send --session --reply-timeout=5000 --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
export NUMIVEX_DESKTOP_WORK="$work"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

"$@"
