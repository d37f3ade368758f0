#!/usr/bin/env bash
# Runs every desktop check (the ctest label "desktop") ROUNDS times (default 10) while stress-ng keeps every
# core busy, for the release build (build/) and the sanitizer build (build-sanitized/), and prints the
# failures per check. Not part of CI: it shows that no check depends on the machine being idle.
# Usage: scripts/stress-desktop-checks.sh [ROUNDS] [BUILD...]   (builds default to: release sanitized)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
rounds=${1:-10}
shift || true
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(release sanitized)

bash scripts/setup.sh --tests
if ! command -v stress-ng >/dev/null; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "stress-ng is missing: apt-get install stress-ng" >&2
        exit 1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends stress-ng
fi

folder_of() {
    case "$1" in
    release) echo build ;;
    sanitized) echo build-sanitized ;;
    *)
        echo "stress-desktop-checks.sh: unknown build $1 (known: release, sanitized)" >&2
        exit 2
        ;;
    esac
}

for build in "${builds[@]}"; do folder_of "$build" >/dev/null; done

# Builds them the way the test scripts do, without running their suites.
for build in "${builds[@]}"; do
    case "$build" in
    release) bash scripts/build.sh ;;
    sanitized) bash scripts/test-sanitized.sh --build-only ;;
    esac
done

stress-ng --cpu "$(nproc)" --timeout 0 --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null || true; wait "$stress" 2>/dev/null || true' EXIT
echo "stress-ng keeps $(nproc) cores busy (pid $stress)"

results=$(mktemp -d)
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$repo/scripts/sanitizers/lsan.supp:print_suppressions=0"
for build in "${builds[@]}"; do
    folder=$(folder_of "$build")
    for ((round = 1; round <= rounds; round++)); do
        began=$SECONDS
        log="$results/$build-$round.log"
        if (cd "$folder" && ctest -L desktop --timeout 900 --output-on-failure) >"$log" 2>&1; then
            echo "$build round $round: all passed ($((SECONDS - began)) s, load $(cut -d' ' -f1 /proc/loadavg))"
        else
            failed=$(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*/\1/p' "$log" | tr '\n' ' ')
            echo "$build round $round: FAILED $failed($((SECONDS - began)) s); log kept in $log"
        fi
        sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*/\1/p' "$log" | sed "s/^/$build /" >>"$results/failures"
        grep -o 'Test #[0-9]*: [^ ]*' "$log" | sed "s/^Test #[0-9]*: /$build /" >>"$results/ran"
    done
done

echo
echo "Failures per check in $rounds rounds under stress-ng (build, check, failed, ran):"
total=0
sort -u "$results/ran" | while read -r build check; do
    failed=$(grep -cx "$build $check" "$results/failures" || true)
    ran=$(grep -cx "$build $check" "$results/ran")
    printf '  %-10s %-32s %3d of %d\n' "$build" "$check" "$failed" "$ran"
done
total=$(wc -l <"$results/failures")
echo "In all: $total failures. Logs of failed rounds: $results"
[ "$total" -eq 0 ]
