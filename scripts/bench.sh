#!/usr/bin/env bash
# Prints Numivex's speed and memory table: start-up against a skeleton and an empty window, Find Out and
# Back, and resident memory over many readings and about-screen openings; then the toolkit's own part in
# memory growth, shown by a small program without Numivex. Runs on a private virtual X server with a window
# manager; extra arguments go to numivex_bench (for example --runs 31).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
bash scripts/build.sh
bash tests/e2e/private-desktop.sh build/bench/numivex_bench --app build/src/NumivexApp \
    --skeleton build/bench/numivex_bench_skeleton --empty build/bench/numivex_bench_empty "$@"
echo "### The toolkit's part: a window with an icon and a button built, drawn and destroyed, without Numivex"
echo
bash tests/e2e/private-desktop.sh env QT_QPA_PLATFORM=offscreen build/bench/numivex_bench_pixmap_cache
