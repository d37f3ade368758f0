#!/usr/bin/env bash
# Fresh Debian 12 machine to the artifacts of a release, in dist/: the Debian package
# numivex_<version>-<revision>_amd64.deb, the Windows installer numivex-<version>-setup.exe and SHA256SUMS.
# Installs what is missing, like the other scripts. The builds are reproducible: the same commit gives the
# same bytes on any machine, so anyone can check a download by running this on the tagged commit and
# comparing SHA256SUMS.
# Refuses to run on a checkout with uncommitted changes; --dirty builds it all the same and puts "+dirty" in
# the artifacts' names, as they are not what the commit builds.
# Usage: release.sh [--dirty]
set -euo pipefail
cd "$(dirname "$0")/.."

allow_dirty=no
for argument in "$@"; do
    case "$argument" in
    --dirty) allow_dirty=yes ;;
    *)
        echo "Usage: release.sh [--dirty]" >&2
        exit 2
        ;;
    esac
done

mark=
changes=$(git status --porcelain --untracked-files=normal)
if [ -n "$changes" ]; then
    if [ "$allow_dirty" = no ]; then
        echo "release.sh: the checkout has uncommitted changes; commit them, or run with --dirty:" >&2
        echo "$changes" >&2
        exit 1
    fi
    mark=+dirty
fi
commit=$(git rev-parse HEAD)

bash scripts/setup.sh --windows
deb=$(bash scripts/release-deb.sh build-release build-release/out | tail -n 1)
# --fresh: nothing an earlier configure left in the cache (another web site, say) carries over.
bash scripts/windows/build.sh --fresh
cache_value() { sed -n "s/^$1:[A-Z]*=//p" build-windows/CMakeCache.txt; }
installer="$PWD/build-windows/numivex-$(cache_value CMAKE_PROJECT_VERSION)-setup.exe"

rm -rf dist
mkdir dist
deb_name=${deb##*/}
installer_name=${installer##*/}
cp "$deb" "dist/${deb_name%_*}${mark}_${deb_name##*_}"
cp "$installer" "dist/${installer_name%-setup.exe}${mark}-setup.exe"
(cd dist && sha256sum -- *.deb *.exe >SHA256SUMS)

echo
echo "Release of commit $commit${mark:+ with uncommitted changes}:"
while read -r sum name; do
    echo "  $PWD/dist/$name"
    echo "    sha256 $sum"
done <dist/SHA256SUMS
echo "  $PWD/dist/SHA256SUMS"
