#!/usr/bin/env bash
# Configures and builds Numivex in build/. Extra arguments go to CMake's configure step, which shows its
# notices and warnings but not its progress.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja --log-level=NOTICE "$@"
cmake --build build
