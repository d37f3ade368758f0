#!/usr/bin/env bash
# Measures Numivex's speed and memory and writes the figures into docs/performance.md: start-up against a
# skeleton and an empty window, Find Out and Back, and resident memory over many readings and about-screen
# openings; then the toolkit's own part in memory growth, shown by a small program without Numivex. Runs on a
# private virtual X server with a window manager; extra arguments go to numivex_bench (for example --runs 31).
# The page's text above the figures is bench/performance-intro.md; the figures' heading names the commit, the
# time and the load, so that a figure always says which run made it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
bash scripts/build.sh --target NumivexApp --target numivex_bench --target numivex_bench_skeleton \
    --target numivex_bench_empty --target numivex_bench_pixmap_cache

commit=$(git rev-parse --short HEAD)
git diff --quiet HEAD -- src bench cmake CMakeLists.txt || commit+=" with uncommitted changes"
read -r one five _ </proc/loadavg
figures=$(mktemp)
trap 'rm -f "$figures"' EXIT
{
    echo "## Figures of commit $commit, $(date -u '+%Y-%m-%d %H:%M') UTC, load average $one (1 min), $five (5 min)"
    echo
    echo "One run of \`bash scripts/bench.sh${*:+ $*}\`, as it printed them."
    echo
    # The heading above names the run; the benchmark's own would name it a second time.
    bash tests/e2e/private-desktop.sh build/bench/numivex_bench --app build/src/NumivexApp \
        --skeleton build/bench/numivex_bench_skeleton --empty build/bench/numivex_bench_empty "$@" |
        sed '/^## Numivex benchmark, /{N;/\n$/d;}'
    echo
    echo "### The toolkit's part: a window with an icon and a button built, drawn and destroyed, without Numivex"
    echo
    bash tests/e2e/private-desktop.sh env QT_QPA_PLATFORM=offscreen build/bench/numivex_bench_pixmap_cache
} | tee "$figures"
# Written only once the run is complete, so a failed run leaves the last figures in place.
cat bench/performance-intro.md "$figures" >docs/performance.md
echo "Wrote docs/performance.md; commit it to replace the figures of the last run."
