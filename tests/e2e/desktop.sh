# Sourced by the end-to-end tests: a work folder removed at the end, and an X desktop of its
# own (Xvfb at 1280 x 800 with openbox) on the first free display of a range.
#
#   start_desktop <first display> <last display> <tool>...

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
# No system bus: the programs under test never announce themselves to a desktop's Avahi daemon.
# The discovery tests name a bus of their own.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-system-bus"

start_desktop() {
    local first=$1 last=$2 tool n display=
    shift 2
    for tool in Xvfb openbox xdotool xprop "$@"; do
        command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
    done
    for n in $(seq "$first" "$last"); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=:$n; break; fi
    done
    [ -n "$display" ] || { echo "no free display"; exit 1; }
    # -noreset: the server would otherwise reset whenever its last client leaves, as each probe
    # below does, and turn the next client (openbox) away while it resets.
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    # A busy machine may take a while; without the server or the window manager nothing that
    # follows means anything.
    for _ in $(seq 200); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    xdotool getmouselocation >/dev/null 2>&1 || { echo "Xvfb did not come up on $display"; exit 1; }
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null ||
        { echo "openbox did not come up on $display"; cat "$work/openbox.log"; exit 1; }
    # The program under test talks to this display, whatever platform the unit tests chose.
    unset QT_QPA_PLATFORM
}

# Runs a command every 0.1 s until it succeeds, for at most <seconds>; fails when time is up.
#
#   poll <seconds> <command>...
poll() {
    local limit=$1 end
    shift
    end=$((SECONDS + limit))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# "<left> <top> <width> <height>" of a window's client area on the screen, nothing once it is gone.
geometry() {
    { xwininfo -id "$1" 2>/dev/null || true; } | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { if (x != "") print x, y, w, h }'
}

# "<map state> <left> <top>" of the control panel (its client area), or nothing while it has no window.
panel_state() {
    { xwininfo -name "Vorn v2.04b" 2>/dev/null || true; } | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Map State/ { state = $NF } END { if (state != "") print state, x, y }'
}

# Prints the note file in <folder> that holds <text> (a grep pattern) once there is one; fails
# after <seconds>.
#
#   received_note <folder> <text> <seconds>
received_note() {
    local file end=$((SECONDS + $3))
    until file=$(grep -l -a -- "$2" "$1/vornnotes/"*.txt 2>/dev/null | head -1) && [ -n "$file" ]; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
    echo "$file"
}

# The whole screen into <file>, for a person to look at afterwards; a failed grab is no failure.
screenshot() {
    import -window root "$1" 2>/dev/null || true
}

# A system tray at the top right (trayer). A program looks for the tray as it starts, so the tray
# must be up by then.
start_tray() {
    trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
    pids+=($!)
    poll 10 eval 'xdotool search --onlyvisible --class trayer >/dev/null 2>&1' ||
        { echo "trayer did not come up"; exit 1; }
    sleep 0.5 # it takes the tray selection just after its window shows
}

# "<x> <y>" of the centre of the icon docked in the tray, nothing while no icon is docked.
tray_icon() {
    local candidate icon= X Y WIDTH HEIGHT SCREEN WINDOW
    for candidate in $(xdotool search --class trayer 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$candidate")"
        if [ "$WIDTH" -ge 16 ] && [ "$WIDTH" -le 64 ] && [ "$HEIGHT" -le 64 ]; then
            icon="$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
        fi
    done
    [ -n "$icon" ] && echo "$icon"
    return 0
}

# A TCP port on 127.0.0.1 that nothing listens on now.
free_port() {
    /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# A notes folder whose settings name <user> and <port>, listen at start and put the control
# panel at <panel x>, 400, clear of the notes.
#
#   prepare_home <folder> <user> <port> <panel x>
prepare_home() {
    mkdir -p "$1/vornnotes"
    printf '[Strings]\r\nsIdentity=%s\r\nsPort=%s\r\n[Booleans]\r\nbNetworking=1\r\n[Integers]\r\niLastX=%s\r\niLastY=400\r\n' \
        "$2" "$3" "$4" >"$1/vorn.ini"
}

# Starts the program on a notes folder, its output into <log>; its process number in last_pid.
#
#   start_vorn <program> <folder> <log>
start_vorn() {
    VORN_HOME="$2" XDG_CONFIG_HOME="$2/config" "$1" >"$3" 2>&1 &
    pids+=($!)
    last_pid=$!
}

# Waits until each port takes connections; fails after 10 s.
wait_listening() {
    local port
    for port in "$@"; do
        poll 10 /usr/bin/python3 -c \
            "import socket; socket.create_connection(('127.0.0.1', $port), 1).close()" \
            2>/dev/null || return 1
    done
}

# Finds the visible window of process <pid> that is <width> x <height>, waiting up to
# <seconds>: its id in `found`, its place in X and Y; fails when there is none by then.
#
#   find_window <pid> <width> <height> <seconds>
find_window() {
    local candidate end=$((SECONDS + $4)) WIDTH HEIGHT SCREEN WINDOW
    found=
    while [ "$SECONDS" -le "$end" ]; do
        for candidate in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$candidate")"
            if [ "$WIDTH" = "$2" ] && [ "$HEIGHT" = "$3" ]; then
                found=$candidate
                return 0
            fi
        done
        sleep 0.2
    done
    return 1
}

# Two notes folders for two copies of the program on this computer: alice's in $work/a, on
# portA, with one note of <text> (200 x 150, colour 9300421, 11-point DejaVu Serif in colour
# 255), and bob's in $work/b, on portB; both listen at start. Sets portA, portB and host.
#
#   alice_and_bob <text>
alice_and_bob() {
    portA=$(free_port)
    portB=$(free_port)
    while [ "$portB" = "$portA" ]; do portB=$(free_port); done
    host=$(hostname)
    prepare_home "$work/a" alice "$portA" 20
    prepare_home "$work/b" bob "$portB" 640
    printf '%s' "$1" >"$work/a/vornnotes/vornnote0001.txt"
    cat >"$work/a/vornnotes.xml" <<'XML'
<?xml version="1.0" encoding="ISO-8859-1" standalone="yes" ?>
<vorn>
    <note id="1" left="100" top="100" width="200" height="150" minimized="0" systemnote="0" chat="0" readonly="0" ontop="0" color="9300421" fontsize="11" fontcolor="255" fontname="DejaVu Serif" />
</vorn>
XML
}

# Opens the send dialog of the note whose window is at X, Y (find_window): the menu box, then
# the send entry by its accelerator; fails when no dialog shows within 5 s.
open_send_dialog() {
    xdotool mousemove $((X + 8)) $((Y + 8)) click 1
    sleep 0.7
    xdotool key s
    poll 5 eval 'xdotool search --onlyvisible --name "发送VornNote" >/dev/null 2>&1'
}
