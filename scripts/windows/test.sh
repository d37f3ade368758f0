#!/usr/bin/env bash
# Fresh Debian 12 machine to a checked Windows installer: builds it with scripts/windows/build.sh, and the same
# tree as an older version (build-windows-older) that ships one file more, signed with a throwaway
# certificate; checks the resources of the program and the installer, and the signatures, then installs under
# Wine on a private virtual desktop, drives the installed program by keyboard, upgrades, downgrades and
# uninstalls (tests/windows/installed_program.py and installer_cases.py). Screenshots of each screen are left
# in build-windows/wine-shots/. Then builds it once more, elsewhere and otherwise, and checks that it is the
# same bytes (tests/release/reproducible-windows.sh).
# Exits non-zero when anything fails. Extra arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/setup.sh --tests --windows
bash scripts/windows/build.sh "$@"

# A CA of its own, made for this run, issues the code-signing and the timestamping certificates.
signing="$PWD/build-windows/test-signing"
rm -rf "$signing"
mkdir -p "$signing"
(
    cd "$signing"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Numivex throwaway test CA" -keyout ca.key \
        -out ca.pem -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" 2>/dev/null
    for role in signer:codeSigning tsa:critical,timeStamping; do
        name=${role%%:*}
        openssl req -newkey rsa:2048 -nodes -subj "/CN=Numivex throwaway $name" -keyout "$name.key" \
            -out "$name.csr" 2>/dev/null
        printf 'keyUsage=critical,digitalSignature\nextendedKeyUsage=%s\n' "${role#*:}" >"$name.ext"
        openssl x509 -req -in "$name.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile "$name.ext" \
            -out "$name.pem" 2>/dev/null
    done
    cp ca.pem tsa-ca.pem
)
older=$(sed -n 's/^project(Numivex VERSION \([0-9]*\)\.\([0-9]*\) .*/\1 \2/p' CMakeLists.txt |
    awk '{ if ($2 > 0) print $1 "." $2 - 1; else print $1 - 1 ".99" }')
# A file this version no longer ships, in a folder of its own: the upgrade must remove both.
retired="$PWD/build-windows/test-retired"
rm -rf "$retired"
mkdir -p "$retired/retired"
printf 'Shipped by the older version only.\r\n' >"$retired/retired/notes.txt"
NUMIVEX_WINDOWS_BUILD=build-windows-older NUMIVEX_WINDOWS_EXTRA="$retired" NUMIVEX_SIGN_CERT="$signing/signer.pem" \
    NUMIVEX_SIGN_KEY="$signing/signer.key" NUMIVEX_SIGN_TSA_CERT="$signing/tsa.pem" \
    NUMIVEX_SIGN_TSA_KEY="$signing/tsa.key" \
    bash scripts/windows/build.sh "$@" -DNUMIVEX_VERSION_OVERRIDE="$older"

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$2/CMakeCache.txt"; }
installer() { sed -n 's/^!define OUTFILE "\(.*\)"$/\1/p' "$1/windows/build.nsh"; }
python3 tests/windows/resources.py "build-windows/NumivexApp/NumivexApp.exe" "$(installer build-windows)"
bash tests/e2e/private-desktop.sh /usr/bin/python3 tests/windows/installed_program.py \
    "$(installer build-windows)" "$(cache_value NUMIVEX_BASE_ADDRESS build-windows)" "$PWD/build-windows/wine-shots" \
    "$(installer build-windows-older)" "$signing"
bash tests/release/reproducible-windows.sh . build-windows build-windows/release-check "$@"
