#!/usr/bin/env bash
# Fresh Debian 12 machine to a Debian package: installs what is missing, builds what the package holds, and
# makes build-package/numivex_<version>-<revision>_<arch>.deb with `cpack -G DEB`. Extra arguments go to
# CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# A build folder of its own, without the tests and the benchmark: the package holds neither, and build/ keeps
# them configured for scripts/test.sh.
cmake -S . -B build-package -G Ninja --log-level=NOTICE -DBUILD_TESTING=OFF -DNUMIVEX_BUILD_BENCH=OFF "$@"
cmake --build build-package
cd build-package
rm -f numivex_*.deb
cpack -G DEB >/dev/null
ls "$PWD"/numivex_*.deb
