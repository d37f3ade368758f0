#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG source (needs rsvg-convert from librsvg2-bin).
# The PNGs are kept in the repository, so building the program does not need this.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64; do
    rsvg-convert -w "$size" -h "$size" numivex-icon.svg -o "numivex-icon-$size.png"
done
