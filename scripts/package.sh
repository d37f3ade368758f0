#!/usr/bin/env bash
# Fresh Debian 12 machine to a Debian package: installs what is missing, builds, and makes
# build/numivex_<version>-<revision>_<arch>.deb with `cpack -G DEB`. Extra arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh "$@"
cd build
rm -f numivex_*.deb
cpack -G DEB >/dev/null
ls "$PWD"/numivex_*.deb
