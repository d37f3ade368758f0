#!/usr/bin/env bash
# Runs clazy, the Qt-aware static checker, over the program's sources in src/ and fails on any warning it
# gives there. Checks: its levels 0 and 1, and missing-qobject-macro (a QObject subclass without Q_OBJECT has
# no meta-object of its own, so qobject_cast and findChild take any QObject for it). Needs a configured build
# folder for the compile commands (default build/) with its generated moc files, so run it after a build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
checks=level0,level1,missing-qobject-macro

if ! command -v clazy-standalone >/dev/null; then
    echo "clazy.sh: clazy-standalone is missing (Debian package clazy; bash scripts/setup.sh --tests)" >&2
    exit 1
fi
[ -f "$build/compile_commands.json" ] || { echo "clazy.sh: no $build/compile_commands.json; build first" >&2; exit 1; }

# The program's own files, as the build compiles them (not the generated moc files).
mapfile -t sources < <(python3 -c '
import json, os, sys
root = os.getcwd() + "/src/"
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root) and path.endswith(".cpp"):
        print(path)
' "$build/compile_commands.json" | sort -u)
[ ${#sources[@]} -gt 0 ] || { echo "clazy.sh: no sources of src/ in $build/compile_commands.json" >&2; exit 1; }

output=$(mktemp)
report=$(mktemp)
trap 'rm -f "$output" "$report"' EXIT
# Each file on its own, two at a time. Only clazy's own warnings count, and errors: the compile commands are
# GCC's, and clang has its own views on some of GCC's warning options.
status=0
printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P 2 clazy-standalone -p "$build" -checks="$checks" >"$output" 2>&1 ||
    status=$?
# A layer's headers are reached through its include root in the build folder (build/src/layers/LAYER/).
grep -E "^($PWD/src/|$(realpath "$build")/src/layers/).*(\[-Wclazy-|error:)" "$output" | sort -u >"$report" || true
if [ -s "$report" ] || [ "$status" -ne 0 ]; then
    cat "$report"
    [ -s "$report" ] || tail -n 20 "$output"
    echo "clazy.sh: $(wc -l <"$report") warning(s) or error(s) in src/ (checks $checks; status $status)" >&2
    exit 1
fi
echo "clazy.sh: ${#sources[@]} files of src/, no warning (checks $checks)"
