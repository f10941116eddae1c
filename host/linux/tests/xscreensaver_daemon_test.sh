#!/usr/bin/env bash
# The real XScreenSaver daemon on a virtual display runs our hack: a settings file in a temporary
# home lists it, `xscreensaver-command -activate` starts it, the root window then shows the scene,
# and `-deactivate` ends the hack (through its clean shutdown) with no process left behind.
# Usage: xscreensaver_daemon_test.sh PROGRAM
# The daemon runs no hacks as root; when the test runs as root, the daemon and its hacks run as
# the user nobody (so PROGRAM must be readable by everyone).
set -uo pipefail
program="$1"
guard=240  # seconds, against a hang only

fail() { echo "FAIL: $*"; [ -f "$home/daemon.txt" ] && tail -30 "$home/daemon.txt"; [ -f "$home/run.txt" ] && cat "$home/run.txt"; exit 1; }

home="$(mktemp -d /tmp/skv_xscreensaver.XXXXXX)"
chmod 755 "$home"
as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chown 65534:65534 "$home"
fi

# Our own virtual display, without access control so the daemon's user may connect.
exec 3> "$home/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp > "$home/xvfb.txt" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$home/display" ] && break; sleep 0.1; done
display=":$(head -1 "$home/display")"
daemon=""
cleanup() {
  [ -n "$daemon" ] && kill "$daemon" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT

# The daemon runs the hack through this wrapper, which hands the daemon's signals on and notes how
# the hack ended (its exit code, or 128 + the signal that ended it): when the daemon is told to
# deactivate, its window process exits at once and nobody else would see a hack crash.
cat > "$home/skarnvale-hack.sh" <<WRAPPER
#!/bin/sh
stop=0
child=
trap 'stop=1; [ -n "\$child" ] && kill -TERM \$child' TERM INT HUP
"$program" "\$@" &
child=\$!
[ \$stop = 1 ] && kill -TERM \$child
while :; do
  wait \$child
  code=\$?
  kill -0 \$child 2>/dev/null || break
done
echo "\$code" >> "$home/codes.txt"
WRAPPER
chmod 755 "$home/skarnvale-hack.sh"
[ "$(id -u)" = 0 ] && chown 65534:65534 "$home/skarnvale-hack.sh"

cat > "$home/.xscreensaver" <<SETTINGS
timeout:	0:30:00
lock:		False
mode:		one
selected:	0
splash:		False
fade:		False
unfade:		False
programs:	GL: "Skarnvale 3D" $home/skarnvale-hack.sh --root --log $home/run.txt \\n
SETTINGS
[ "$(id -u)" = 0 ] && chown 65534:65534 "$home/.xscreensaver"
run() { env HOME="$home" DISPLAY="$display" SDL_AUDIODRIVER=dummy "${as_user[@]}" "$@"; }

run xscreensaver -no-splash -verbose > "$home/daemon.txt" 2>&1 &
daemon=$!
# The command fails until the daemon is up.
waited=0
until run xscreensaver-command -activate > /dev/null 2>&1; do
  sleep 0.5; waited=$((waited + 1))
  [ "$waited" -gt $((guard * 2)) ] && fail "the daemon did not take the activate command"
done

# The hack's own log says when the scene is loaded and drawing.
waited=0
until grep -q "All Data Was Loaded." "$home/run.txt" 2>/dev/null; do
  sleep 1; waited=$((waited + 1))
  [ "$waited" -gt "$guard" ] && fail "the hack did not load the scene"
done
hack_pid="$(grep -o 'forked "[^"]*skarnvale[^"]*" in pid [0-9]*' "$home/daemon.txt" | grep -o '[0-9]*$' | tail -1)"
[ -n "$hack_pid" ] || fail "the daemon did not start the hack"

# The root window shows the scene: bright enough, varied, and moving from one look to the next,
# which a still picture (the loading screen) does not. The first frames may still be coming.
waited=0
DISPLAY="$display" import -window root "$home/shot.png" || fail "no screenshot"
while :; do
  sleep 1; waited=$((waited + 1))
  mv "$home/shot.png" "$home/previous.png"
  DISPLAY="$display" import -window root "$home/shot.png" || fail "no screenshot"
  read -r mean colours <<< "$(convert "$home/shot.png" -format '%[fx:mean] %k' info:)"
  # Pixels that changed by more than a few percent since the previous look (compare exits 1 when
  # the pictures differ, and prints the count on standard error).
  changed="$(compare -metric AE -fuzz 5% "$home/previous.png" "$home/shot.png" null: 2>&1 || true)"
  changed="${changed%% *}"
  awk -v m="$mean" -v c="$changed" 'BEGIN { exit !(m > 0.04 && c > 3000) }' && [ "$colours" -gt 100 ] && break
  [ "$waited" -gt "$guard" ] && fail "the root window shows no moving scene (mean $mean, $colours colours, $changed pixels changed)"
done
echo "root window: mean $mean, $colours colours, $changed of $((640 * 480)) pixels changed in a second"

run xscreensaver-command -deactivate > /dev/null 2>&1
waited=0
while kill -0 "$hack_pid" 2>/dev/null; do
  sleep 0.2; waited=$((waited + 1))
  [ "$waited" -gt $((guard * 5)) ] && fail "the hack (pid $hack_pid) outlived the deactivation"
done
if pgrep -f -- "--log $home/run.txt" > /dev/null; then fail "a hack process is left behind"; fi
grep -q "Sound closed." "$home/run.txt" || fail "the hack did not shut down cleanly"
grep -q "Log finished" "$home/run.txt" || fail "the hack's log was not finished"

# The user ends the saver as it starts, again and again: the daemon takes the window away (with
# its SIGTERM) at any moment of the hack's start-up. No hack may crash or stay behind.
# The even rounds wait for the daemon to start the hack and end the saver 0 to 1 s later; the odd
# ones end it 0 to 1 s after the activation, often as the daemon starts the hack.
forks() { grep -c 'forked "[^"]*skarnvale' "$home/daemon.txt"; }
for round in $(seq 24); do
  before="$(forks)"
  run xscreensaver-command -activate > /dev/null 2>&1
  waited=0
  while [ $((round % 2)) = 0 ] && [ "$(forks)" -le "$before" ] && [ "$waited" -lt 300 ]; do
    sleep 0.1; waited=$((waited + 1))
  done
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", r / 32767 }')"
  run xscreensaver-command -deactivate > /dev/null 2>&1
  sleep 0.2
done
waited=0
while pgrep -f -- "--log $home/run.txt" > /dev/null; do
  sleep 0.2; waited=$((waited + 1))
  [ "$waited" -gt $((guard * 5)) ] && fail "a hack process is left behind after the quick rounds"
done
started="$(forks)"
echo "quick rounds: $started hacks started in all"
[ "$started" -ge 20 ] || fail "the daemon started only $started hacks"
while pgrep -f -- "$home/skarnvale-hack.sh" > /dev/null; do
  sleep 0.2; waited=$((waited + 1))
  [ "$waited" -gt $((guard * 5)) ] && fail "a hack's wrapper is left behind after the quick rounds"
done
echo "quick rounds: exit codes $(sort -n "$home/codes.txt" | uniq -c | awk '{ printf "%s%s x %s", sep, $2, $1; sep = ", " }')"
# 0: a clean end; 143: the daemon's SIGTERM came before the hack had its handlers. Any other
# signal is a crash.
crashes="$(awk '$1 > 128 && $1 != 143' "$home/codes.txt" | wc -l)"
[ "$crashes" = 0 ] || fail "$crashes hacks crashed"
run xscreensaver-command -exit > /dev/null 2>&1
echo "PASS"
