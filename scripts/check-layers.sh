#!/usr/bin/env bash
# Lists every include in src/ that reaches a folder its own folder may not use, and fails if there is one.
# Layers, top to bottom: app > screens, referral > web > kit > engine, platform, settings.
# A folder includes only itself and the folders below it; screens and referral do not include each other.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A may_use=(
    [app]="app screens referral web kit engine platform settings"
    [screens]="screens web kit engine platform settings"
    [referral]="referral web kit engine platform settings"
    [web]="web kit engine platform settings"
    [kit]="kit engine platform settings"
    [engine]="engine"
    [platform]="platform"
    [settings]="settings"
)

wrong=0
while IFS=: read -r file line text; do
    from=${file%%/*}
    to=$(sed -E 's/^#include "([^/"]+)\/.*/\1/' <<<"$text")
    if [ -z "${may_use[$from]+set}" ]; then
        echo "$file:$line: folder '$from' has no place in the layers" >&2
        wrong=1
    elif [[ " ${may_use[$from]} " != *" $to "* ]]; then
        echo "$file:$line: '$from' may not include '$to': $text" >&2
        wrong=1
    fi
done < <(grep -rnE '^#include "[^/"]+/' --include='*.h' --include='*.cpp' --include='*.h.in' .  | sed 's#^\./##')
exit $wrong
