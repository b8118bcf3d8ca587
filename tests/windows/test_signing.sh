#!/usr/bin/env bash
# Signing, with a certificate made for this run only: packaging/windows/sign.sh signs a program in
# place, and makensis, given it, signs the installer, both verifiable against that certificate.
#   test_signing.sh SIGN_SCRIPT PROGRAM NSIS_SCRIPT MAKENSIS ARGUMENTS...
# where MAKENSIS ARGUMENTS... make the installer but for its output file and the script.
set -euo pipefail
sign=$1
program=$2
nsis_script=$3
shift 3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Ostrel signing test" \
    -keyout "$work/key.pem" -out "$work/certificate.pem" 2>/dev/null
echo "a password of this run" >"$work/password"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/certificate.pem" \
    -passout file:"$work/password" -out "$work/signing.p12"
export OSTREL_SIGN_PKCS12="$work/signing.p12" OSTREL_SIGN_PASSWORD_FILE="$work/password"

verify() {
    osslsigncode verify -CAfile "$work/certificate.pem" -in "$1" >"$work/verify.log" 2>&1 ||
        { cat "$work/verify.log" >&2; echo "test_signing: $1 is not signed" >&2; exit 1; }
}

cp "$program" "$work/program.exe"
"$sign" "$work/program.exe"
verify "$work/program.exe"

"$@" -DOUTFILE="$work/ostrel-signed-setup.exe" -DSIGN="$sign" "$nsis_script" >/dev/null
verify "$work/ostrel-signed-setup.exe"
echo "test_signing: the program and the installer verify against the certificate"
