#!/usr/bin/env bash
# The Windows installer under Wine, in a prefix of the test's own:
#  1. a silent install puts skarnvale.scr in System32, makes it the current saver (keeping the one
#     chosen before) and registers the uninstaller;
#  2. the installed saver runs full screen (/s) for a short recording and ends on its own;
#  3. the silent uninstall removes the file, the keys and the saver's settings, and chooses the
#     previous saver again: the registry and the files of the prefix are as before the install;
#  4. the same round with no saver chosen before leaves none chosen.
#
#   windows_installer_test.sh BUILD_DIR SETUP_EXE SKARNVALE_SCR VERSION
# Needs an X display (the saver's run); exits 77 (skipped) without makensis.
set -euo pipefail
build=$1 setup=$2 scr=$3 version=$4
root="$(cd "$(dirname "$0")/../.." && pwd)"

if ! command -v makensis >/dev/null; then
  echo "SKIP: makensis is not installed (Debian package nsis)"
  exit 77
fi
cmake --build "$build" --target installer

work=$(mktemp -d /tmp/skv-installer-test.XXXXXX)
export WINEPREFIX=$work/prefix
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=../../scripts/wine-env
source "$root/scripts/wine-env"
skv_wine_prefix

fail() {
  echo "FAIL: $*"
  exit 1
}
desktop='HKCU\Control Panel\Desktop'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Skarnvale 3D'
saver='C:\windows\system32\skarnvale.scr'
saver_file=$WINEPREFIX/drive_c/windows/system32/skarnvale.scr
uninstaller='C:\Program Files\Skarnvale 3D\uninstall.exe'

# One registry value's data, or nothing when the key or value is missing.
reg_value() {
  wine reg query "$1" /v "$2" /reg:64 2>/dev/null | tr -d '\r' |
    awk -v name="$2" 'tolower($1) == tolower(name) { sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+/, ""); print }'
}
expect_value() {
  local got
  got=$(reg_value "$1" "$2")
  [ "$got" = "$3" ] || fail "$1 $2 is \"$got\", expected \"$3\""
}
# The whole prefix as text: every registry line and every file of drive C with its size, taken
# with the prefix's processes ended, when the registry is on disk. Left out, as Wine's own doing:
# its time stamps, the display driver's date (written at every start) and the sound devices' keys
# (written when a program first opens sound); and the temporary folder, where an uninstaller
# leaves the empty folder of the copy of itself it ran from.
snapshot() {
  wineserver -w
  {
    for hive in system.reg user.reg userdef.reg; do
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           !/^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\MMDevices\\\\Audio/ &&
           !/^\[Software\\\\Wine\\\\Drivers/' "$WINEPREFIX/$hive" |
        sed -e '/^#time=/d' -e '/^"DriverDateData"=/d' -e 's/^\(\[.*\]\) [0-9]*$/\1/' -e "s|^|$hive: |"
    done
    (cd "$WINEPREFIX/drive_c" && find . -path './users/*/Temp/*' -prune -o -printf 'file: %y %p %s\n' | sort)
  } >"$1"
}
same_prefix() {
  diff -u "$1" "$2" >"$work/prefix.diff" || { cat "$work/prefix.diff"; fail "the prefix changed: $3"; }
}
# The uninstaller runs from a copy of itself in the temporary folder, deleted at the next start of
# Windows; the prefix is restarted so that it is.
uninstall() {
  wine "$uninstaller" /S
  wineserver -w
  wineboot -r >/dev/null 2>&1
  wineserver -w
}

echo "== install over a chosen saver, run it, uninstall"
wine reg add "$desktop" /v SCRNSAVE.EXE /d 'C:\windows\system32\previous.scr' /f >/dev/null
snapshot "$work/before.txt"

wine "$setup" /S
wineserver -w
cmp -s "$scr" "$saver_file" || fail "System32 does not hold the built skarnvale.scr"
[ -f "$WINEPREFIX/drive_c/Program Files/Skarnvale 3D/uninstall.exe" ] || fail "no uninstaller"
expect_value "$desktop" SCRNSAVE.EXE "$saver"
expect_value "$uninstall_key" DisplayName "Skarnvale 3D screen saver"
expect_value "$uninstall_key" DisplayVersion "$version"
expect_value "$uninstall_key" UninstallString "\"$uninstaller\""
expect_value "$uninstall_key" QuietUninstallString "\"$uninstaller\" /S"
expect_value "$uninstall_key" PreviousScreenSaver 'C:\windows\system32\previous.scr'

# As Windows starts it: the path from the registry, full screen.
mkdir -p "$work/frames"
(cd "$work" && wine "$(reg_value "$desktop" SCRNSAVE.EXE)" /s --frames 12 --step 40 --seed 1 \
  --capture "Z:$work/frames" --capture-every 6) || fail "the installed saver did not end cleanly"
[ -f "$work/frames/frame_000012.png" ] || fail "the installed saver recorded no frames"

uninstall
[ ! -e "$saver_file" ] || fail "the uninstaller left skarnvale.scr"
expect_value "$desktop" SCRNSAVE.EXE 'C:\windows\system32\previous.scr'
snapshot "$work/after.txt"
same_prefix "$work/before.txt" "$work/after.txt" "install, run and uninstall over a chosen saver"

echo "== install with no saver chosen, uninstall"
wine reg delete "$desktop" /v SCRNSAVE.EXE /f >/dev/null
snapshot "$work/before.txt"
wine "$setup" /S
wineserver -w
expect_value "$desktop" SCRNSAVE.EXE "$saver"
uninstall
[ -z "$(reg_value "$desktop" SCRNSAVE.EXE)" ] || fail "the uninstaller left a saver chosen"
snapshot "$work/after.txt"
same_prefix "$work/before.txt" "$work/after.txt" "install and uninstall with no saver chosen"
echo "PASS"
