#!/usr/bin/env bash
# The build takes SOURCE_DATE_EPOCH from the newest changelog entry with its own date arithmetic
# (cmake/Release.cmake); it must agree with Debian's reading of the same entry (dpkg-parsechangelog) on leap
# days, across the year's turn and in zones east and west of Greenwich.
# Usage: source-date.sh SOURCE_FOLDER WORK_FOLDER
set -euo pipefail
source=$(cd "$1" && pwd)
work=$2
rm -rf "$work"
mkdir -p "$work/packaging/linux"
work=$(cd "$work" && pwd)
version=$(sed -n '1s/^[^ ]* (\([^-)]*\)-.*/\1/p' "$source/packaging/linux/changelog")
cat >"$work/read.cmake" <<CMAKE
set(PROJECT_SOURCE_DIR "$work")
set(PROJECT_VERSION "$version")
include("$source/cmake/Release.cmake")
message("\${NUMIVEX_SOURCE_DATE_EPOCH}")
CMAKE

failures=0
check() {
    local date=$1 ours theirs
    sed "0,/^ -- /s/^\( -- .*>\)  .*/\1  $date/" "$source/packaging/linux/changelog" >"$work/packaging/linux/changelog"
    ours=$(cmake -P "$work/read.cmake" 2>&1)
    theirs=$(dpkg-parsechangelog -l "$work/packaging/linux/changelog" -STimestamp)
    if [ "$ours" != "$theirs" ]; then
        echo "$date: the build reads $ours, dpkg-parsechangelog $theirs" >&2
        failures=$((failures + 1))
    fi
}
# The real newest entry first, then dates that catch the usual slips.
check "$(sed -n '0,/^ -- /s/^ -- .*>  //p' "$source/packaging/linux/changelog")"
check "Thu, 01 Jan 1970 00:00:00 +0000"
check "Tue, 29 Feb 2000 23:59:59 +0000"
check "Wed, 01 Mar 2000 00:00:00 +0000"
check "Fri, 31 Dec 1999 23:30:00 -0930"
check "Sun, 01 Jan 2023 00:00:01 +1400"
check "Fri, 28 Feb 2100 12:00:00 +0000"
check "Mon, 01 Mar 2100 08:09:08 +0545"
check "Mon, 09 Aug 2038 09:08:07 -0800"
[ "$failures" -eq 0 ] && echo "The build reads every changelog date as dpkg-parsechangelog does"
