#!/usr/bin/env bash
# Signs a Windows executable in place (Authenticode, SHA-256, with a timestamp) with osslsigncode. Usage:
# sign.sh FILE DESCRIPTION ADDRESS. scripts/windows/build.sh calls it for the program, the uninstaller and the
# installer when these are set:
#   NUMIVEX_SIGN_CERT           the code-signing certificate and its chain (PEM, or DER/SPC)
#   NUMIVEX_SIGN_KEY            its private key (PEM or DER)
#   NUMIVEX_SIGN_PASSWORD_FILE  optional: a file holding the key's password
#   NUMIVEX_SIGN_TIMESTAMP_URL  an RFC 3161 timestamp server: the signature stays valid after the
#                               certificate expires
#   NUMIVEX_SIGN_TSA_CERT, NUMIVEX_SIGN_TSA_KEY  instead of the server, a timestamp authority's certificate and
#                               key of one's own (the checks use a throwaway one; Windows trusts no such stamp)
set -euo pipefail
file=$1 description=$2 address=$3

for name in NUMIVEX_SIGN_CERT NUMIVEX_SIGN_KEY; do
    if [ ! -f "${!name:-}" ]; then
        echo "sign.sh: $name must name a file (it is '${!name:-}')" >&2
        exit 1
    fi
done
arguments=(sign -certs "$NUMIVEX_SIGN_CERT" -key "$NUMIVEX_SIGN_KEY" -h sha256 -n "$description" -i "$address")
if [ -n "${NUMIVEX_SIGN_PASSWORD_FILE:-}" ]; then
    arguments+=(-readpass "$NUMIVEX_SIGN_PASSWORD_FILE")
fi
if [ -n "${NUMIVEX_SIGN_TIMESTAMP_URL:-}" ]; then
    arguments+=(-ts "$NUMIVEX_SIGN_TIMESTAMP_URL")
elif [ -n "${NUMIVEX_SIGN_TSA_CERT:-}" ] && [ -n "${NUMIVEX_SIGN_TSA_KEY:-}" ]; then
    arguments+=(-TSA-certs "$NUMIVEX_SIGN_TSA_CERT" -TSA-key "$NUMIVEX_SIGN_TSA_KEY")
else
    echo "sign.sh: no timestamp source: set NUMIVEX_SIGN_TIMESTAMP_URL" >&2
    exit 1
fi

signed="$file.signed"
rm -f "$signed"
if ! osslsigncode "${arguments[@]}" -in "$file" -out "$signed" >"$signed.log" 2>&1; then
    cat "$signed.log" >&2
    rm -f "$signed" "$signed.log"
    exit 1
fi
rm -f "$signed.log"
mv "$signed" "$file"
