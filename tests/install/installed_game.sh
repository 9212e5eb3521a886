# Shared by the install and package checks (sourced): a failure's message, and the installed
# game driven to its menu.
fail() { echo "$(basename "$0" .sh): $*" >&2; exit 1; }

# drive_to_boot PROGRAM DATA: the installed game's log and state after 2.5 s of boot, with DATA
# as its data folder.
drive_to_boot() {
  printf '%s\n' '{"tick": 2.5}' '{"state": "BootScene"}' '{"log": true}' \
    | "$1" --drive --data "$2" --consent obtained
}

# expect_menu PROGRAM DATA: the installed game opens the menu with its music and logs no error;
# its reply stays in menu_reply for further checks.
expect_menu() {
  local reply
  reply=$(drive_to_boot "$1" "$2")
  menu_reply=$reply
  echo "$reply" | grep -q '"scene":"menu"' || fail "the installed game did not open the menu: $reply"
  echo "$reply" | grep -q '"clip":"sounds/menu"' || fail "the menu music is not held: $reply"
  if echo "$reply" | grep -q '"level":"error"'; then fail "the installed game logged errors: $reply"; fi
  [ -s "$2/teleturniej.db" ] || fail "no working copy of the installed database"
}
