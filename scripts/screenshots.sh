#!/usr/bin/env bash
# Makes the documentation's pictures from the real program: docs/main-screen.png and docs/result-screen.png,
# each cropped to its window, on a private virtual desktop. Run it again when the screens change, and commit
# the pictures. Extra arguments: another program to picture (default: the one built in build/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
program=${1:-build/src/NumivexApp}
if [ $# -eq 0 ]; then
    bash scripts/build.sh --target NumivexApp
fi
bash tests/e2e/private-desktop.sh /usr/bin/python3 scripts/screenshots.py "$(realpath "$program")" "$PWD/docs"
