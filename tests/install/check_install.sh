#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the installed game runs from there:
# every file in its place, the desktop entry valid, and the installed program, moved elsewhere,
# opening the menu with its music and no missing file, running the installed score service
# beside it as its local service, and missing the music taken from the installed files (so it
# reads those, not the build tree's).
# usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/prefix
cmake --install "$build" --prefix "$prefix" > "$root/install.log"

fail() { echo "check_install: $*" >&2; exit 1; }
for file in bin/teleturniej bin/teleturniej-server share/applications/teleturniej.desktop share/icons/hicolor/scalable/apps/teleturniej.svg \
            share/teleturniej/assets/scenes/build.json share/teleturniej/assets/scenes/game.json \
            share/teleturniej/assets/fonts/map.json share/teleturniej/assets/pictures/game/grzybek.svg \
            share/teleturniej/generated/teleturniej.db share/teleturniej/generated/sounds/menu.ogg \
            share/teleturniej/generated/sounds/game.ogg; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
[ ! -e "$prefix/share/teleturniej/assets/questions" ] || fail "the bank's sources are installed"
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$prefix/share/applications/teleturniej.desktop"; fi

# The prefix moved elsewhere: the game finds its files beside itself, wherever that is.
mv "$prefix" "$root/moved"
run() {
  printf '%s\n' '{"tick": 2.5}' '{"state": "BootScene"}' '{"log": true}' \
    | "$root/moved/bin/teleturniej" --drive --data "$root/data" --consent obtained
}
reply=$(run)
echo "$reply" | grep -q '"scene":"menu"' || fail "the installed game did not open the menu: $reply"
echo "$reply" | grep -q '"clip":"sounds/menu"' || fail "the menu music is not held: $reply"
echo "$reply" | grep -q '"level":"error"' && fail "the installed game logged errors: $reply"
echo "$reply" | grep -q "the local score service listens on https://127.0.0.1:[0-9]*, its data in $root/data/service" \
  || fail "the installed game did not run its local score service: $reply"
[ -s "$root/data/teleturniej.db" ] || fail "no working copy of the installed database"
rm "$root"/moved/share/teleturniej/generated/sounds/menu.*
reply=$(run)
echo "$reply" | grep '"level":"error"' | grep -q 'sounds/menu' \
  || fail "the installed game did not miss the music taken from its installed files: $reply"
echo "check_install: installed and ran from $root/moved"
