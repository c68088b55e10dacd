#!/usr/bin/env bash
# The built program in Xvfb with openbox, its one note holding a huge text: one unbroken word of
# 1 MiB, 1 MiB of short lines, 100,000 lines. Each time the note shows, is clicked into and
# moved, the program still ends on SIGTERM within 10 s, with status 0, and the text is kept.
set -euo pipefail
vorn=$1
source "$(dirname "$0")/desktop.sh"
start_desktop 870 930
# The exit status is checked, so a leak in a system library must not make it fail.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/dbus_lsan.supp"

home="$work/home"
mkdir -p "$home"
# Without a system tray the control panel stays on the screen: keep it clear of the note.
printf '[Integers]\r\niLastX=860\r\niLastY=420\r\n' >"$home/vorn.ini"
note="$home/vornnotes/vornnote0001.txt"

start() {
    VORN_HOME="$home" XDG_CONFIG_HOME="$work/config" USERNAME=tester "$vorn" >>"$work/vorn.log" 2>&1 &
    vornpid=$!
    pids+=($vornpid)
}

# SIGTERM, then at most 10 s for the program to end; its exit status must be 0.
stop() {
    local status=0
    kill -TERM "$vornpid"
    poll 10 eval '! kill -0 "$vornpid" 2>/dev/null' ||
        { echo "$1: the program did not end within 10 s of SIGTERM"; exit 1; }
    wait "$vornpid" || status=$?
    [ "$status" = 0 ] || { echo "$1: the program ended with status $status"; cat "$work/vorn.log"; exit 1; }
}

# The note is the 400 x 200 window among the program's windows.
note_window() {
    local candidate
    for candidate in $(xdotool search --onlyvisible --class vorn 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$candidate")"
        if [ "$WIDTH" = 400 ] && [ "$HEIGHT" = 200 ]; then echo "$candidate"; return 0; fi
    done
    return 1
}

# A first start writes the welcome note and the index; its note then takes each text in turn.
start
poll 20 note_window >/dev/null || { echo "no welcome note appeared"; cat "$work/vorn.log"; exit 1; }
stop "the first start"
[ -f "$note" ] || { echo "no note file for the welcome note"; exit 1; }

short_lines() {
    awk 'BEGIN { for (i = 1; n < 1048576; i++) { s = "Line " i " of a note\r\n"; printf "%s", s; n += length(s) } }'
}

for case in word lines many; do
    case $case in
    word) head -c 1048576 /dev/zero | tr '\0' w >"$note" ;;
    lines) short_lines >"$note" ;;
    many) seq 100000 | sed 's/$/\r/' >"$note" ;;
    esac
    before=$(md5sum <"$note")
    start
    window=
    poll 20 eval 'window=$(note_window)' ||
        { echo "$case: the note did not appear"; cat "$work/vorn.log"; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # Into the body, which brings the editor with the whole text, then a move, which repaints.
    xdotool mousemove $((X + 60)) $((Y + 80)) click 1
    xdotool windowmove "$window" $((X + 40)) $((Y + 30))
    sleep 1
    stop "$case"
    [ "$(md5sum <"$note")" = "$before" ] || { echo "$case: the note's text changed"; exit 1; }
    echo "$case: the note showed, was clicked and moved, and the program ended on SIGTERM"
done
