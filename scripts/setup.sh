#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and this machine lacks.
# Does nothing when everything is there.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    libgtest-dev libgmock-dev nlohmann-json3-dev
    libcli11-dev
    qt6-base-dev fonts-dejavu-core
    clang libclang-rt-14-dev
    lrzsz
    ser2net
    systemd
    g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64
    xvfb xdotool imagemagick fonts-wine openbox
    dpkg-dev file lintian desktop-file-utils appstream nsis osslsigncode openssl
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
