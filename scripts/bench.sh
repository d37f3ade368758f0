#!/usr/bin/env bash
# Prints Numivex's speed and memory table: start-up against a skeleton and an empty window, Find Out and
# Back, and resident memory over many readings and about-screen openings. Runs on a private virtual X server
# with a window manager; extra arguments go to numivex_bench (for example --runs 31).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
bash scripts/build.sh
exec bash tests/e2e/private-desktop.sh build/bench/numivex_bench --app build/src/NumivexApp \
    --skeleton build/bench/numivex_bench_skeleton --empty build/bench/numivex_bench_empty "$@"
