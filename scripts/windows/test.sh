#!/usr/bin/env bash
# Fresh Debian 12 machine to a checked Windows installer: builds it with scripts/windows/build.sh, then
# installs it under Wine on a private virtual desktop, drives the installed program by keyboard and
# uninstalls it again (tests/windows/installed_program.py). Screenshots of each screen are left in
# build-windows/wine-shots/. Then builds it once more, elsewhere and otherwise, and checks that it is the
# same bytes (tests/release/reproducible-windows.sh). Exits non-zero when anything fails. Extra arguments go
# to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/setup.sh --tests --windows
bash scripts/windows/build.sh "$@"

cache_value() { sed -n "s/^$1:[A-Z]*=//p" build-windows/CMakeCache.txt; }
installer="$PWD/build-windows/numivex-$(cache_value CMAKE_PROJECT_VERSION)-setup.exe"
bash tests/e2e/private-desktop.sh /usr/bin/python3 tests/windows/installed_program.py \
    "$installer" "$(cache_value NUMIVEX_BASE_ADDRESS)" "$PWD/build-windows/wine-shots"
bash tests/release/reproducible-windows.sh . build-windows build-windows/release-check "$@"
