#!/usr/bin/env bash
# Installs, with apt-get, what this machine lacks: with no argument, whatever the build and the
# tests need; with "demo", only what ostrel and ostrel-terminal need to build (scripts/demo.sh).
# Does nothing when everything is there. With --log FILE, apt-get's output goes to FILE and only
# this script's own lines are printed.
#   setup.sh [--log FILE] [demo]
# When another process holds apt's locks, it waits for them (scripts/wait_for_apt.sh).
set -euo pipefail

# The two programs as configured with -DOSTREL_TESTS=OFF -DOSTREL_GUI=OFF -DOSTREL_DATABASES=OFF:
# besides the C and C++ libraries, they include only the command-line parser (header-only);
# bench/, which that configuration still reads, asks for nothing more.
demo_packages=(g++ cmake ninja-build libcli11-dev)
# The rest of the build (the desktop program, the Windows build, the packages) and of the tests.
full_packages=(
    "${demo_packages[@]}"
    pkg-config
    libgtest-dev libgmock-dev nlohmann-json3-dev
    qt6-base-dev fonts-dejavu-core
    clang libclang-rt-14-dev
    lrzsz
    ser2net
    libsqlite3-dev libpq-dev postgresql-15
    systemd libsystemd-dev zlib1g-dev udev prometheus logrotate nftables iproute2
    g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64
    xvfb xdotool imagemagick fonts-wine openbox
    dpkg-dev file lintian desktop-file-utils appstream nsis osslsigncode openssl
)

log=""
if [ "${1:-}" = "--log" ]; then
    log=$2
    shift 2
fi
case "${1:-}" in
    "") packages=("${full_packages[@]}") ;;
    demo) packages=("${demo_packages[@]}") ;;
    *) echo "usage: setup.sh [--log FILE] [demo]" >&2; exit 2 ;;
esac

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
# sudo hands apt-get a clean environment: the front end is named through env.
apt_get() {
    if [ -n "$log" ]; then
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@" >>"$log" 2>&1
    else
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@"
    fi
}
wait_for_apt="$(dirname "$0")/wait_for_apt.sh"
# apt-get update fails at once on a held lock; apt-get install waits for dpkg's locks itself, which
# covers another program that takes them between the wait and the install.
"$wait_for_apt"
apt_get update -qq
"$wait_for_apt"
apt_get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout="${OSTREL_APT_LOCK_WAIT:-300}" \
    "${missing[@]}"
