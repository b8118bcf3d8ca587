#!/usr/bin/env bash
# The Debian packages of the Linux build (build/, or the folder given), which scripts/test.sh makes
# first: CPack packs them, lintian finds no error and no warning, the man pages format without a
# warning, the desktop file and the AppStream metainfo that ostrel-gui installs validate, the
# receivers' systemd unit verifies, and the programs run from a scratch root that the packages are
# unpacked into.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build="$(realpath "${1:-build}")"
packages="$build/packages"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

fail() {
    echo "test_packages: $*" >&2
    exit 1
}

rm -rf "$packages"
cmake --build "$build" --target package -j "$(nproc)" >/dev/null
ls -l "$packages"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# lintian leaves a cache file of each run in its temporary folder.
TMPDIR="$scratch" lintian --fail-on error,warning --display-info "$packages"/*.deb

# What lintian lets pass in a man page: a character groff cannot set, a request it does not know.
for page in "$build"/man/*.1; do
    complaints=$(groff -man -ww -z "$page" 2>&1)
    [ -z "$complaints" ] || fail "$(basename "$page"): $complaints"
done

# What dpkg would refuse: a file in two packages; and Qt for a machine without a desktop.
duplicates=$(for deb in "$packages"/*.deb; do dpkg-deb --contents "$deb"; done |
    awk '$1 !~ /^d/ { print $NF }' | sort | uniq -d)
[ -z "$duplicates" ] || fail "in more than one package: $duplicates"
for package in ostrel ostrel-terminal; do
    depends=$(dpkg-deb --field "$packages/${package}_${version}_amd64.deb" Depends)
    [[ $depends != *qt* ]] || fail "$package depends on Qt: $depends"
done

root="$scratch/root"
mkdir "$root"
for deb in "$packages"/*.deb; do
    dpkg-deb --extract "$deb" "$root"
done
desktop-file-validate "$root/usr/share/applications/ostrel-gui.desktop"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

# Each stripped program finds its debug symbols by its build ID.
for program in ostrel ostrel-terminal ostrel-gui; do
    id=$(readelf --notes "$root/usr/bin/$program" | sed -n 's/.*Build ID: //p')
    [ -f "$root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] ||
        fail "no debug symbols for $program (build ID $id)"
done

# The receivers' unit and its defaults as packaged, the unit's program the unpacked one.
sed "s|^ExecStart=/usr/bin/ostrel |ExecStart=$root/usr/bin/ostrel |" \
    "$root/usr/lib/systemd/system/ostrel-receive@.service" >"$root/ostrel-receive@.service"
tests/service/check_receive_unit.sh "$root/ostrel-receive@.service" "$root/etc/default/ostrel-receive"

mkdir -m 700 "$root/run"
export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" XDG_RUNTIME_DIR="$root/run"
said=$("$root/usr/bin/ostrel" --version)
[ "$said" = "ostrel $version" ] || fail "the unpacked ostrel --version said '$said'"
said=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/ostrel-gui" --version)
[ "$said" = "ostrel-gui $version" ] || fail "the unpacked ostrel-gui --version said '$said'"
(cd "$root" && usr/bin/ostrel demo) >"$root/demo.log" 2>&1 || { cat "$root/demo.log"; fail "ostrel demo failed"; }
[ "$(grep -c '^Communication Normal End\.$' "$root/demo.log")" -eq 3 ] ||
    { cat "$root/demo.log"; fail "ostrel demo did not end its three transfers normally"; }
debs=("$packages"/*.deb)
echo "test_packages: ${#debs[@]} packages of $version, lintian clean, ostrel demo ran from them"
