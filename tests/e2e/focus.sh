#!/usr/bin/env bash
# Focus as a user expects it, in the built program on a desktop: F4 makes a note that takes the
# keyboard focus, so typing goes into it; each note's window is named by its title ("Vorn [1]").
# (A received note is shown without activation; openbox gives no focus to such a window anyway,
# so that is checked in the session's tests instead.)
set -euo pipefail
vorn=$1
source "$(dirname "$0")/desktop.sh"
start_desktop 700 760

home="$work/home"
mkdir -p "$home"
printf '[Strings]\r\nsIdentity=bob\r\n[Integers]\r\niLastX=860\r\niLastY=420\r\n' >"$home/vorn.ini"
VORN_HOME="$home" XDG_CONFIG_HOME="$work/config" "$vorn" >"$work/vorn.log" 2>&1 &
pids+=($!)

panel() { xdotool search --onlyvisible --name '^Vorn v2.04b$' 2>/dev/null | head -1 || true; }
active_name() { xdotool getwindowname "$(xdotool getactivewindow 2>/dev/null)" 2>/dev/null || true; }
poll 20 eval '[ -n "$(panel)" ]' || { echo "no control panel"; cat "$work/vorn.log"; exit 1; }
xdotool windowactivate --sync "$(panel)"
xdotool key F4
poll 10 eval '[ "$(active_name)" = "Vorn [1]" ]' ||
    { echo "the new note is not the active window: \"$(active_name)\""; exit 1; }
xdotool type --delay 20 "Typed into the new note"
sleep 0.3

xdotool type --delay 20 " and more"
poll 10 eval 'grep -q "Typed into the new note and more" "$home/vornnotes/vornnote0001.txt"' ||
    { echo "the typing did not go into the new note"; cat "$home/vornnotes/vornnote0001.txt"; exit 1; }
echo "F4's note took the focus and the typing went into it"
