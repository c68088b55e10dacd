#!/usr/bin/env bash
# The built program on Wayland alone: weston runs with its X11 backend inside Xvfb (its headless
# backend has no pointer to drag with), and the program is told only of weston's socket. It runs
# natively, says once that the compositor places the notes, is moved by its title bar and resized
# by its grip through the compositor, rolls up on a double click, and keeps the places of the notes
# index through a SIGTERM. With an X display at hand as well it runs on X; an X display that does
# not answer leaves it on Wayland. Skipped (77) where weston cannot run.
set -euo pipefail
vorn=$1
source "$(dirname "$0")/desktop.sh"
skip() {
    echo "SKIP: $*"
    exit 77
}
for tool in weston weston-screenshooter; do
    command -v "$tool" >/dev/null || skip "no $tool"
done
start_desktop 800 860 xwininfo convert

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY="vorn-e2e-$$"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/wayland_lsan.supp"
# --debug lets weston-screenshooter read the screen; pixman needs no GPU.
weston --backend=x11-backend.so --use-pixman --width=1024 --height=640 --no-config --debug \
    --idle-time=0 --socket="$WAYLAND_DISPLAY" >"$work/weston.log" 2>&1 &
pids+=($!)
if ! poll 20 eval '[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] &&
    xdotool search --class "^Weston Compositor$" >/dev/null 2>&1'; then
    cat "$work/weston.log"
    skip "weston did not come up"
fi
weston_window=$(xdotool search --class "^Weston Compositor$" | head -1)
sleep 1 # its shell draws the desktop

shots="$work/shots"
mkdir "$shots"
# The screenshots, for a person to look at afterwards, whatever the outcome.
keep_shots() {
    if [ -n "${VORN_SHOTS:-}" ]; then
        mkdir -p "$VORN_SHOTS" && cp "$work"/*.png "$VORN_SHOTS/" 2>/dev/null || true
    fi
}
trap 'keep_shots; cleanup' EXIT
fail() {
    echo "$*"
    exit 1
}
shot() { # shot <file>: weston's screen
    rm -f "$shots"/*.png
    (cd "$shots" && timeout 10 weston-screenshooter >/dev/null 2>&1) || return 1
    mv "$shots"/*.png "$1"
}
# "<width> <height> <left> <top>" of the pixels of one colour in a screenshot; nothing when none.
colour_box() {
    local count
    count=$(convert "$1" -alpha off -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:round(mean*w*h)]' info:)
    [ "$count" -gt 0 ] || return 0
    convert "$1" -alpha off -fill black +opaque "$2" -trim -format '%w %h %X %Y\n' info: | tr -d '+'
}
# settles <file> <pattern>: screenshots until the magenta box matches the pattern (empty: no
# magenta), for at most 5 s; the box last seen is in $box.
settles() {
    local end=$((SECONDS + 5))
    while :; do
        shot "$1" && box=$(colour_box "$1" "$magenta")
        # shellcheck disable=SC2053 # the pattern is meant as one
        [[ $box == $2 ]] && return 0
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.2
    done
}
# "<x> <y>" of the first pixel of a colour, row by row.
first_pixel() {
    { convert "$1" -alpha off txt:- 2>/dev/null || true; } | grep -m1 -i "$2" |
        sed 's/^\([0-9]*\),\([0-9]*\):.*/\1 \2/' || true
}
pointer() { # pointer <x> <y> <xdotool command>...: at a point of weston's screen
    local x=$1 y=$2 left top
    shift 2
    # Where weston's window is in the X screen now: the window manager places it as it likes.
    read -r left top _ _ < <(geometry "$weston_window")
    # Weston takes a press where it last saw the pointer move: it is moved twice, to be seen.
    xdotool mousemove "$((left + x + 1))" "$((top + y))" sleep 0.1 \
        mousemove "$((left + x))" "$((top + y))" sleep 0.1 "$@"
}

# A note the index places at (300, 200), 150 x 120, in a colour found nowhere else.
magenta='#FF00FF'
home="$work/home"
mkdir -p "$home/vornnotes"
printf '[Strings]\r\nsIdentity=tester\r\n' >"$home/vorn.ini"
printf 'On Wayland' >"$home/vornnotes/vornnote0007.txt"
printf '%s\r\n<vorn>\r\n%s\r\n</vorn>\r\n' '<?xml version="1.0" encoding="ISO-8859-1" standalone="yes" ?>' \
    '<note id="7" left="300" top="200" width="150" height="120" minimized="0" systemnote="0" chat="0" readonly="0" ontop="0" color="16711935" fontsize="9" fontcolor="0" fontname="DejaVu Sans" />' \
    >"$home/vornnotes.xml"

env -u DISPLAY -u QT_QPA_PLATFORM VORN_HOME="$home" XDG_CONFIG_HOME="$work/config" \
    USERNAME=tester LC_ALL=C.UTF-8 "$vorn" >"$work/vorn.log" 2>&1 &
vornpid=$!
pids+=($vornpid)

seen() { shot "$work/start.png" && [ -n "$(colour_box "$work/start.png" "$magenta")" ]; }
poll 30 seen || {
    echo "the note did not appear on weston's screen"
    cat "$work/vorn.log"
    exit 1
}
kill -0 "$vornpid" 2>/dev/null || { echo "the program ended"; cat "$work/vorn.log"; exit 1; }
notices=$(grep -c "compositor places the notes" "$work/vorn.log" || true)
[ "$notices" = 1 ] || { echo "the notice was given $notices times:"; cat "$work/vorn.log"; exit 1; }
echo "the program runs on Wayland and said once that the compositor places the notes"

# The control panel (no tray here) may cover part of the note: a click on the body raises it.
read -r px py < <(first_pixel "$work/start.png" "$magenta")
# The pointer enters weston's window from outside, or weston may not follow it at first.
read -r x_width x_height < <(xdotool getdisplaygeometry)
xdotool mousemove "$((x_width - 1))" "$((x_height - 1))" sleep 0.3
pointer "$px" "$py" click 1
# The body of a 150 x 120 note: less the title bar and a one-pixel frame.
settles "$work/raised.png" "148 102 * *" || fail "the whole body did not show, only: $box"
read -r bw bh bx by <<<"$box"
echo "the note's body: ${bw}x$bh at $bx,$by"

# A drag of the title bar (10 pixels above the body) towards the middle of the screen.
dx=$((bx < 512 ? 100 : -100))
dy=$((by < 320 ? 80 : -80))
tx=$((bx + 40))
ty=$((by - 10))
pointer "$tx" "$ty" sleep 0.2 mousedown 1 sleep 0.2
for step in 1 2 3 4 5; do
    pointer "$((tx + dx * step / 5))" "$((ty + dy * step / 5))" sleep 0.1
done
pointer "$((tx + dx))" "$((ty + dy))" sleep 0.3 mouseup 1
settles "$work/moved.png" "$bw $bh $((bx + dx)) $((by + dy))" ||
    fail "after a drag by $dx,$dy the body is at $box"
read -r mw mh mx my <<<"$box"
echo "the compositor moved the note by its title bar"

# The grip, in the body's bottom-right corner, pulled 60 right and 40 down.
gx=$((mx + mw - 6))
gy=$((my + mh - 6))
pointer "$gx" "$gy" sleep 0.2 mousedown 1 sleep 0.2
for step in 1 2 3 4; do
    pointer "$((gx + 60 * step / 4))" "$((gy + 40 * step / 4))" sleep 0.1
done
pointer "$((gx + 60))" "$((gy + 40))" sleep 0.3 mouseup 1
settles "$work/resized.png" "$((mw + 60)) $((mh + 40)) $mx $my" ||
    fail "after the grip the body is at $box"
read -r rw rh rx ry <<<"$box"
echo "the compositor resized the note by its grip"

# A double click on the title bar rolls the note up to its 17 x 17 corner, another unrolls it.
pointer "$((mx + 40))" "$((my - 10))" click --repeat 2 --delay 120 1
settles "$work/rolled.png" "" || fail "the note did not roll up: its body is at $box"
pointer "$((mx + 7))" "$((my - 9))" click --repeat 2 --delay 120 1
settles "$work/unrolled.png" "$rw $rh $rx $ry" || fail "the note unrolled to $box"
echo "a double click rolled the note up and back"

kill -TERM "$vornpid"
poll 10 eval '! kill -0 "$vornpid" 2>/dev/null' || fail "the program did not end on SIGTERM"
status=0
wait "$vornpid" || status=$?
[ "$status" = 0 ] || { echo "the program ended with status $status"; cat "$work/vorn.log"; exit 1; }
grep -q "<note id=\"7\" left=\"300\" top=\"200\" width=\"$((150 + 60))\" height=\"$((120 + 40))\" " \
    "$home/vornnotes.xml" || {
    echo "the index does not keep the place with the new size:"
    cat "$home/vornnotes.xml"
    exit 1
}
echo "after SIGTERM the index keeps the note's place and holds its new size"

# start_on <display> <home> <log>: the program with weston's socket and that X display.
start_on() {
    mkdir -p "$2"
    printf '[Strings]\r\nsIdentity=tester\r\n' >"$2/vorn.ini"
    env -u QT_QPA_PLATFORM DISPLAY="$1" VORN_HOME="$2" XDG_CONFIG_HOME="$work/config" \
        USERNAME=tester LC_ALL=C.UTF-8 "$vorn" >"$3" 2>&1 &
    vornpid=$!
    pids+=($vornpid)
}

# With X at hand too, the program is an X client, as before.
start_on "$DISPLAY" "$work/x" "$work/x.log"
poll 30 eval '[ -n "$(xdotool search --onlyvisible --class vorn 2>/dev/null)" ]' ||
    { echo "with an X display the program showed no X window"; cat "$work/x.log"; exit 1; }
kill -TERM "$vornpid"
poll 10 eval '! kill -0 "$vornpid" 2>/dev/null' || fail "the X run did not end"
! grep -q "compositor places the notes" "$work/x.log" || fail "the X run gave the notice"
echo "with an X display the program runs on X"

# An X display that does not answer: Wayland still runs it.
dead=
for n in $(seq 861 899); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then dead=:$n; break; fi
done
start_on "$dead" "$work/dead" "$work/dead.log"
poll 30 grep -q "compositor places the notes" "$work/dead.log" ||
    { echo "with a dead X display the program did not run on Wayland"; cat "$work/dead.log"; exit 1; }
kill -0 "$vornpid" 2>/dev/null || { echo "the program ended"; cat "$work/dead.log"; exit 1; }
kill -TERM "$vornpid"
poll 10 eval '! kill -0 "$vornpid" 2>/dev/null' || fail "the run on $dead did not end"
echo "with an X display that does not answer the program runs on Wayland"
