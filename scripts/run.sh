#!/usr/bin/env bash
# Fresh Debian 12 machine to running program: installs what is missing, builds the program (not the tests
# or the benchmark), starts Numivex. Without a display it says how to run it on a virtual one and ends with
# status 2.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh --target NumivexApp

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'TEXT'
Numivex is built (build/src/NumivexApp), but there is no display to show it on: neither DISPLAY nor
WAYLAND_DISPLAY is set. To run it on a virtual X server instead (it stops the server when Numivex ends):
  apt-get install -y xvfb openbox x11-utils dbus        (as root)
  bash scripts/virtual-display.sh
TEXT
    exit 2
fi
exec build/src/NumivexApp
