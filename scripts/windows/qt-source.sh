#!/usr/bin/env bash
# Unpacks Debian's source of the Qt base module, the same version as the installed host Qt tools, into the
# folder given (default: the Numivex cache) and prints the path of the unpacked tree. Needs root the first
# time: it adds a source entry for Debian's own archive beside the binary one and refreshes the package lists.
# Running it again changes nothing.
set -euo pipefail

cache=${1:-${NUMIVEX_CACHE:-$HOME/.cache/numivex}}
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools)   # e.g. 6.4.2+dfsg-10
upstream=${version%-*}                                                 # 6.4.2+dfsg
tree="$cache/qt6-base-source-$version/qt6-base-$upstream"

if [ -f "$tree/.numivex-unpacked" ]; then
    echo "$tree"
    exit 0
fi

source_known() { apt-cache showsrc qt6-base 2>/dev/null | grep -qx "Version: $version"; }

if ! source_known; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "qt-source.sh: the Qt source needs a deb-src entry; run this script once as root." >&2
        exit 1
    fi
    # Copy each binary entry of this Debian release's main suite as a source entry, whatever mirror it uses.
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    entry=/etc/apt/sources.list.d/numivex-qt-source.sources
    shopt -s nullglob
    lists=(/etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list)
    [ -f /etc/apt/sources.list ] && lists+=(/etc/apt/sources.list)
    awk -v suite="$codename" '
        function flush() {
            if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && uris != "") {
                printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uris, suite, components
                if (signed != "") printf "Signed-By: %s\n", signed
                print ""
            }
            types = uris = suites = components = signed = ""
        }
        /^[ \t]*$/ { flush(); next }
        /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0; next }
        /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0; next }
        /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0; next }
        /^Components:/ { sub(/^Components:[ \t]*/, ""); components = $0; next }
        /^Signed-By:/ { sub(/^Signed-By:[ \t]*/, ""); signed = $0; next }
        /^deb[ \t]/ && $0 !~ /^deb-src/ {
            # One-line form: deb [options] URI SUITE COMPONENT...
            line = $0; sub(/^deb[ \t]+(\[[^]]*\][ \t]+)?/, "", line); split(line, f, /[ \t]+/)
            if (f[2] == suite) { printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", f[1], suite
                                 for (i = 3; i in f; i++) printf " %s", f[i]; print "\n" }
        }
        END { flush() }
    ' "${lists[@]}" >"$entry.new"
    if [ ! -s "$entry.new" ]; then
        rm -f "$entry.new"
        echo "qt-source.sh: found no Debian '$codename' entry in the apt sources to copy as a deb-src entry." >&2
        exit 1
    fi
    mv "$entry.new" "$entry"
    apt-get update -qq
    if ! source_known; then
        echo "qt-source.sh: the Debian archive offers no source of qt6-base $version." >&2
        exit 1
    fi
fi

parent=$(dirname "$tree")
rm -rf "$parent"
mkdir -p "$parent"
(cd "$parent" && apt-get source -qq "qt6-base=$version" >&2)
touch "$tree/.numivex-unpacked"
echo "$tree"
