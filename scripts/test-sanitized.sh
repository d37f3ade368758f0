#!/usr/bin/env bash
# The whole test suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitized/, desktop checks included. Fails on any sanitizer report, whether it comes from a test or
# from a copy of the program that a desktop check starts (reports are written to files and collected).
# With --build-only it builds and stops there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests

# Debian's hardening stays out: its fortified string functions would do some checks in place of the
# sanitizers' own.
flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
# The benchmark measures the release program; a sanitized one would only cost build time.
cmake -S . -B build-sanitized -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMIVEX_HARDENING=OFF \
      -DNUMIVEX_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build build-sanitized
[ "${1:-}" = --build-only ] && exit 0

reports=$(pwd)/build-sanitized/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
suppressions=$(pwd)/scripts/sanitizers
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"

# The package and release checks look at how the release program is built and packed (its hardening flags
# among them, and whether two builds are the same bytes); scripts/test.sh runs them. A sanitized program is not
# one to package.
status=0
(cd build-sanitized && ctest --output-on-failure --timeout 600 --label-exclude 'package|release|static|timing') || status=$?

if compgen -G "$reports/*" >/dev/null; then
    echo "Sanitizer reports:" >&2
    for report in "$reports"/*; do
        echo "==> $report" >&2
        cat "$report" >&2
    done
    status=1
fi
exit "$status"
