#!/bin/sh
# Signs a Windows program or installer in place (Authenticode, SHA-256) with osslsigncode:
#   OSTREL_SIGN_PKCS12=<certificate and key, .p12 or .pfx> OSTREL_SIGN_PASSWORD_FILE=<its password>
#   [OSTREL_SIGN_TIMESTAMP_URL=<RFC 3161 time-stamp server>] sign.sh FILE
# The key stays where its owner keeps it; a time-stamp keeps the signature valid after the
# certificate expires.
set -eu
file=$1
osslsigncode sign -pkcs12 "$OSTREL_SIGN_PKCS12" -readpass "$OSTREL_SIGN_PASSWORD_FILE" \
    -h sha256 -n Ostrel ${OSTREL_SIGN_TIMESTAMP_URL:+-ts "$OSTREL_SIGN_TIMESTAMP_URL"} \
    -in "$file" -out "$file.signed" >/dev/null
mv "$file.signed" "$file"
