#!/usr/bin/env bash
# Runs a Windows test program under Wine on a virtual display of its own, the X server's dummy
# driver, for what Xvfb cannot give Wine: two monitors side by side (two_monitor_xorg.conf, two
# screens joined by Xinerama; Xvfb places all its screens at the origin, and Wine 8 reports one
# RandR screen of two outputs as one monitor), or a display gamma ramp (one_screen_xorg.conf: the
# server's video-mode extension, which Xvfb lacks).
# Usage: dummy_display_run.sh [--without-xvidmode] XORG_CONFIG PROGRAM [ARGUMENTS...]
#
# Wine's desktop process takes the monitors from the display of the first program that starts it,
# so the prefix's Wine processes (left by an earlier test) must be gone before, and ours after.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../../scripts/wine-env"
skv_wine_prefix
# Wine's display-mode handler over the video-mode extension crashes its desktop process on two
# monitors; without it each monitor keeps its one mode, which is all the saver asks for. The
# setting is taken out of the shared prefix again when the run ends.
without_xvidmode=0
if [ "${1:-}" = "--without-xvidmode" ]; then
  without_xvidmode=1
  shift
fi
config="$1"
shift
[ "$without_xvidmode" = 1 ] && wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXVidMode /t REG_SZ /d N /f >/dev/null 2>&1

display=""
for n in $(seq 150 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display number"; exit 1; }

log="$(mktemp -t skv_dummy_xorg.XXXXXX)"
Xorg "$display" -config "$config" -noreset -nolisten tcp -keeptty -novtswitch -logfile "$log" >/dev/null 2>&1 &
xserver=$!
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xserver" 2>/dev/null || true
  wait "$xserver" 2>/dev/null || true
  rm -f "$log"
  if [ "$without_xvidmode" = 1 ]; then
    wine reg delete 'HKCU\Software\Wine\X11 Driver' /v UseXVidMode /f >/dev/null 2>&1 || true
    wineserver -w
  fi
}
trap cleanup EXIT
for _ in $(seq 100); do
  DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break
  sleep 0.2
done

wineserver -w
# The program's exit code is the test's: 77 when a case could not run here (CTest lists it as
# skipped).
DISPLAY="$display" wine "$@"
