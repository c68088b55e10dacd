#!/usr/bin/env bash
# Two copies of the built program find each other through a real Avahi daemon: each listens with
# its own VORN_HOME and port, announces itself, and its send dialog offers the other at the top
# of its list; picking that entry with the keyboard (Down, Enter) sends the note to it, both
# ways. The daemon starts after the programs (they wait for it), and stops and starts again
# while they run (they announce themselves again); a program that ends withdraws its
# announcement.
set -euo pipefail
vorn=$1
source "$(dirname "$0")/avahi.sh"
enter_private_network "$@"
source "$(dirname "$0")/desktop.sh"
setup_private_network
start_desktop 340 400 xwininfo
start_system_bus

portA=$(free_port)
portB=$(free_port)
while [ "$portB" = "$portA" ]; do portB=$(free_port); done
host=$(hostname)

# <home> <user> <port> <x> <note width> <note height> <text>: settings that listen at start, one
# note of a size that tells it apart, and the panel below it.
prepare() {
    prepare_home "$1" "$2" "$3" "$4"
    printf '%s' "$7" >"$1/vornnotes/vornnote0001.txt"
    cat >"$1/vornnotes.xml" <<XML
<?xml version="1.0" encoding="ISO-8859-1" standalone="yes" ?>
<vorn>
    <note id="1" left="$(($4 + 80))" top="100" width="$5" height="$6" minimized="0" systemnote="0" chat="0" readonly="0" ontop="0" color="9300421" fontsize="11" fontcolor="255" fontname="DejaVu Serif" />
</vorn>
XML
}
prepare "$work/a" alice "$portA" 20 200 150 "Hello Bob, found you"
prepare "$work/b" bob "$portB" 640 220 160 "Hello Alice, found you too"

start_vorn "$vorn" "$work/a" "$work/a.log"
pidA=$last_pid
start_vorn "$vorn" "$work/b" "$work/b.log"
pidB=$last_pid
wait_listening "$portA" "$portB" ||
    { echo "the programs do not listen"; cat "$work/a.log" "$work/b.log"; exit 1; }

# Both listen before the daemon runs; they find it once it starts.
start_avahi
fail=0
announced() { # <user> <port>: its service with the identity and port in the TXT strings
    browse_vorn | grep -F ";127.0.0.1;$2;" | grep -F "\"id=$1@$host:$2\"" | grep -F "\"port=$2\"" >/dev/null
}
both_announced() { announced alice "$portA" && announced bob "$portB"; }
poll 30 both_announced ||
    { echo "the programs did not announce themselves once the daemon started"; browse_vorn; exit 1; }
echo "both announced: $(browse_vorn | tr '\n' ' ')"

# <pid> <width> <height> <shot>: the note's send dialog, the list shown for the screenshot, then
# Down (the first entry: the peer found on the network) and Enter.
send_to_first_found() {
    find_window "$1" "$2" "$3" 20 || { echo "no $2 x $3 note of $1"; return 1; }
    open_send_dialog || { echo "the send dialog of $1 did not open"; return 1; }
    sleep 0.5
    xdotool key F4
    sleep 0.5
    screenshot "$work/$4"
    xdotool key Escape
    sleep 0.3
    xdotool key Down Return
}

send_to_first_found "$pidA" 200 150 alice_send_dialog.png
if file=$(received_note "$work/b" "Hello Bob, found you" 10); then
    grep -a -q "\[Sender: alice@$host:$portA\]" "$file" ||
        { echo "bob's note does not name alice as the sender"; fail=1; }
    echo "alice's note reached bob through the entry found on the network"
else
    echo "bob received nothing from alice's first entry"; fail=1
fi
send_to_first_found "$pidB" 220 160 bob_send_dialog.png
if received_note "$work/a" "Hello Alice, found you too" 10 >/dev/null; then
    echo "bob's note reached alice through the entry found on the network"
else
    echo "alice received nothing from bob's first entry"; fail=1
fi

# The daemon goes away and comes back: both announce themselves again.
stop_avahi
start_avahi
if poll 30 both_announced; then
    echo "both announced again after the daemon came back"
else
    echo "the programs did not announce themselves to the restarted daemon"; browse_vorn; fail=1
fi

# Alice ends: her announcement goes, bob's stays.
kill -TERM "$pidA"
for _ in $(seq 100); do kill -0 "$pidA" 2>/dev/null || break; sleep 0.1; done
alice_gone() { ! announced alice "$portA" && announced bob "$portB"; }
poll 20 alice_gone || { echo "alice's announcement outlived her"; browse_vorn; fail=1; }

[ -n "${VORN_SHOTS:-}" ] && mkdir -p "$VORN_SHOTS" && cp "$work"/*.png "$VORN_SHOTS"/ 2>/dev/null
kill -TERM "$pidB"
[ "$fail" = 0 ] && echo "each program found the other and sent it a note through the entry found"
exit "$fail"
