#!/usr/bin/env bash
# One running copy per notes folder, and a stop that always ends. On a desktop with a tray: a
# second start on the same folder shows the running copy's control panel and ends with status 0;
# a copy on another folder runs beside it; after a SIGKILL the folder's lock is no obstacle.
# Then a SIGTERM while a start-up message box waits saves and ends the program within 5 s,
# without writing defaults over the setting it could not read.
set -euo pipefail
vorn=$1
source "$(dirname "$0")/desktop.sh"
start_desktop 280 340 trayer xwininfo
start_tray

start() { # start <home> <log>: the program in the background; its pid in $started
    VORN_HOME="$1" XDG_CONFIG_HOME="$work/config" USERNAME=tester "$vorn" >"$2" 2>&1 &
    started=$!
    pids+=($started)
}
ended() { ! kill -0 "$1" 2>/dev/null; }

for home in one two three; do mkdir -p "$work/$home"; done
printf '[Strings]\r\nsIdentity=tester\r\n' >"$work/one/vorn.ini"
cp "$work/one/vorn.ini" "$work/two/vorn.ini"

start "$work/one" "$work/first.log"
first=$started
# Running once its icon is docked (grep reads to the end: an early exit would fail the pipe).
docked() { [ -n "$(tray_icon)" ] && xwininfo -root -tree | grep -i '"vorn"' >/dev/null; }
poll 40 docked || { echo "the first copy docked no tray icon"; cat "$work/first.log"; exit 1; }
case "$(panel_state)" in "" | IsUnMapped*) ;; *) echo "the panel is shown at start: $(panel_state)"; exit 1 ;; esac

# The second start on the same folder.
start "$work/one" "$work/second.log"
second=$started
poll 10 ended "$second" || { echo "the second start on the same folder keeps running"; exit 1; }
status=0
wait "$second" || status=$?
[ "$status" = 0 ] || { echo "the second start ended with status $status"; cat "$work/second.log"; exit 1; }
poll 10 eval 'case "$(panel_state)" in IsViewable*) true ;; *) false ;; esac' ||
    { echo "the running copy did not show its panel: $(panel_state)"; exit 1; }
ended "$first" && { echo "the first copy ended"; exit 1; }
echo "a second start showed the running copy's panel and ended with status 0"

# Another folder: a copy of its own.
start "$work/two" "$work/other.log"
other=$started
sleep 3
ended "$other" && { echo "a copy on another folder did not keep running"; cat "$work/other.log"; exit 1; }
echo "a copy on another folder runs beside it"

# A killed copy leaves its lock file; the next start runs all the same.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
start "$work/one" "$work/after_kill.log"
again=$started
sleep 3
ended "$again" && { echo "the start after a SIGKILL did not run"; cat "$work/after_kill.log"; exit 1; }
echo "after a SIGKILL the folder starts again"
kill -TERM "$again" "$other"
poll 10 eval 'ended "$again" && ended "$other"' || { echo "SIGTERM did not end the copies"; exit 1; }

# A setting that cannot be read stops the start-up with a message box; SIGTERM meanwhile.
printf '[Integers]\r\niGridX=12abc\r\n[Strings]\r\nsIdentity=tester\r\n' >"$work/three/vorn.ini"
start "$work/three" "$work/box.log"
boxed=$started
poll 20 eval 'xdotool search --onlyvisible --name "^VornNotes$" >/dev/null 2>&1' ||
    { echo "no message box at start"; cat "$work/box.log"; exit 1; }
kill -TERM "$boxed"
poll 5 ended "$boxed" || { echo "the program did not end within 5 s of SIGTERM"; exit 1; }
grep -q '^iGridX=12abc' "$work/three/vorn.ini" ||
    { echo "the unreadable setting was overwritten:"; cat "$work/three/vorn.ini"; exit 1; }
echo "SIGTERM during a start-up message box ended the program and kept the settings file"
