#!/usr/bin/env bash
# Configures and builds Numivex in build/: everything, or with --target NAME only that target and what it
# needs. The other arguments go to CMake's configure step, which shows its notices and warnings but not its
# progress.
set -euo pipefail
cd "$(dirname "$0")/.."
configure=()
targets=()
while [ $# -gt 0 ]; do
    if [ "$1" = --target ] && [ $# -ge 2 ]; then
        targets+=(--target "$2")
        shift 2
    else
        configure+=("$1")
        shift
    fi
done
cmake -S . -B build -G Ninja --log-level=NOTICE "${configure[@]}"
cmake --build build "${targets[@]}"
