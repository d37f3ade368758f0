#!/usr/bin/env bash
# Fresh Debian 12 machine to running program: installs what is missing, builds, starts Numivex.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'TEXT'
Numivex is built (build/src/NumivexApp), but there is no display to show it on: neither DISPLAY nor
WAYLAND_DISPLAY is set. To run it on a virtual X server instead:
  apt-get install -y xvfb openbox        (as root)
  Xvfb :1 -screen 0 1024x768x24 &  DISPLAY=:1 openbox &  DISPLAY=:1 build/src/NumivexApp
TEXT
    exit 2
fi
exec build/src/NumivexApp
