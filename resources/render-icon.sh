#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG source (needs rsvg-convert from librsvg2-bin).
# These are the built-in icons, kept in the repository; the icon theme's sizes that the package installs are
# rendered by the build (cmake/Install.cmake).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64; do
    rsvg-convert -w "$size" -h "$size" numivex-icon.svg -o "numivex-icon-$size.png"
done
