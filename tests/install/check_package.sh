#!/usr/bin/env bash
# Makes the Debian packages from the build (cpack -G DEB) and checks them: the game's named
# teleturniej_VERSION_amd64.deb and depending on the server's package and on the libraries it
# links; both unpacked into a temporary root, the game running to its menu from there; lintian
# finding no error in either; the server's unit, from the same root, passing systemd-analyze.
# usage: check_package.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/installed_game.sh"
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 || fail "cpack failed: $(cat "$work/cpack.log")"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
game=$work/out/teleturniej_${version}_amd64.deb
server=$work/out/teleturniej-server_${version}_amd64.deb
[ -f "$game" ] || fail "no $(basename "$game") among: $(ls "$work/out")"
[ -f "$server" ] || fail "no $(basename "$server") among: $(ls "$work/out")"
depends=$(dpkg-deb --field "$game" Depends)
for needed in "teleturniej-server (= $version)" libsdl2 libsqlite3 libcurl libicu fonts-dejavu-core; do
  [[ "$depends" == *"$needed"* ]] || fail "the game's package does not depend on $needed: $depends"
done
[[ "$(dpkg-deb --field "$server" Depends)" == *libssl* ]] || fail "the server's package misses its libraries"

# Every file in exactly one package.
both=$(comm -12 <(dpkg-deb --contents "$game" | awk '$1 !~ /^d/ {print $6}' | sort) \
                <(dpkg-deb --contents "$server" | awk '$1 !~ /^d/ {print $6}' | sort))
[ -z "$both" ] || fail "files in both packages: $both"

root=$work/root
dpkg -x "$game" "$root"
dpkg -x "$server" "$root"
"$root/usr/bin/teleturniej-server" --help > /dev/null || fail "the packaged server's program does not run"
expect_menu "$root/usr/bin/teleturniej" "$work/data"

lintian --fail-on error "$game" "$server" > "$work/lintian.log" 2>&1 \
  || fail "lintian found errors: $(cat "$work/lintian.log")"
unit=$root/usr/lib/systemd/system/teleturniej-server.service
grep -q '^ExecStart=/usr/bin/teleturniej-server --listen 127.0.0.1:8443 --data /var/lib/teleturniej-server$' "$unit" \
  || fail "the unit does not start the packaged service on loopback: $(cat "$unit")"
# Verified among the system's own units (its targets), as where it is installed.
cp -rn /usr/lib/systemd/system/. "$root/usr/lib/systemd/system/"
systemd-analyze verify --root="$root" /usr/lib/systemd/system/teleturniej-server.service > "$work/verify.log" 2>&1 \
  || fail "systemd-analyze rejects the unit: $(cat "$work/verify.log")"
echo "check_package: $(basename "$game") and $(basename "$server") unpacked, ran and checked in $root"
