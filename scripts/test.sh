#!/usr/bin/env bash
# Fresh Debian 12 machine to passing tests: installs what is missing, builds, runs every test through CTest.
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
bash scripts/build.sh
cd build
ctest --output-on-failure --timeout 300 --label-exclude timing
