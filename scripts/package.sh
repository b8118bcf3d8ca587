#!/usr/bin/env bash
# Builds every package from this source into out/: the Debian packages, with Debian's build flags
# (hardened), and the Windows zip and installer. Installs what is missing first. With
# OSTREL_SIGN_PKCS12 and OSTREL_SIGN_PASSWORD_FILE set, the Windows programs, the installer and its
# uninstaller are signed (packaging/windows/sign.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
out="$PWD/out"
linux="$PWD/build-package"
windows="$PWD/build-package-windows"
rm -rf "$out" "$linux" "$windows"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_TESTS=OFF >/dev/null
cmake --build "$linux" --target package -j "$(nproc)"

signing=()
if [ -n "${OSTREL_SIGN_PKCS12:-}" ]; then
    signing=(-DOSTREL_SIGN_COMMAND="$PWD/packaging/windows/sign.sh")
fi
cmake -S . -B "$windows" -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=OFF "${signing[@]}" >/dev/null
cmake --build "$windows" --target windows_release windows_installer -j "$(nproc)"

mkdir -p "$out"
cp "$linux"/packages/*.deb "$windows"/ostrel-*-windows-x64.zip "$windows"/ostrel-*-windows-x64-setup.exe \
    "$out"/
# lintian leaves a cache file of each run in its temporary folder.
lint_scratch=$(mktemp -d)
trap 'rm -rf "$lint_scratch"' EXIT
TMPDIR="$lint_scratch" lintian --fail-on error,warning --display-info "$out"/*.deb
ls -l "$out"
