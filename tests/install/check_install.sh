#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the installed game runs from there:
# every file in its place, the desktop entry valid, and the installed program, moved elsewhere,
# opening the menu with its music and no missing file, running the installed score service
# beside it as its local service, and missing the music taken from the installed files (so it
# reads those, not the build tree's).
# usage: check_install.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/installed_game.sh"
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/prefix
cmake --install "$build" --prefix "$prefix" > "$root/install.log"

for file in bin/teleturniej bin/teleturniej-server lib/systemd/system/teleturniej-server.service \
            share/applications/teleturniej.desktop share/icons/hicolor/scalable/apps/teleturniej.svg \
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
expect_menu "$root/moved/bin/teleturniej" "$root/data"
echo "$menu_reply" | grep -q "the local score service listens on https://127.0.0.1:[0-9]*, its data in $root/data/service" \
  || fail "the installed game did not run its local score service: $menu_reply"
rm "$root"/moved/share/teleturniej/generated/sounds/menu.*
reply=$(drive_to_boot "$root/moved/bin/teleturniej" "$root/data")
echo "$reply" | grep '"level":"error"' | grep -q 'sounds/menu' \
  || fail "the installed game did not miss the music taken from its installed files: $reply"
echo "check_install: installed and ran from $root/moved"
