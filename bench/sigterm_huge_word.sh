#!/usr/bin/env bash
# How soon the program ends on SIGTERM while it shows a note received from the network whose text
# is one unbroken word of 400,000 bytes: the whole program in Xvfb with openbox, the note sent by
# Python's smtplib to its listener on 127.0.0.1, shown, clicked into and moved; then SIGTERM.
# Goal: within 1 s. Three rounds, each on a fresh notes folder.
#   bench/sigterm_huge_word.sh <vorn>
set -euo pipefail
vorn=${1:?usage: $0 <vorn>}
source "$(dirname "$0")/../tests/e2e/desktop.sh"
start_desktop 940 990

for round in 1 2 3; do
    home="$work/home$round"
    port=$(free_port)
    prepare_home "$home" bench "$port" 860
    start_vorn "$vorn" "$home" "$work/vorn$round.log"
    pid=$last_pid
    wait_listening "$port" || { echo "the program does not listen"; cat "$work/vorn$round.log"; exit 1; }
    /usr/bin/python3 - "$port" <<'PY'
import smtplib, sys
word = "w" * 400000
message = ("From: flood@peer:1784\r\nX-Vorn: {400,200,12632256,\"DejaVu Sans\",10,0}\r\n\r\n" +
           word + "\r\n").encode()
with smtplib.SMTP("127.0.0.1", int(sys.argv[1]), timeout=60) as smtp:
    smtp.sendmail("flood@peer", ["bench@here"], message)
PY
    find_window "$pid" 400 200 30 || { echo "the received note did not show"; exit 1; }
    xdotool mousemove $((X + 60)) $((Y + 80)) click 1
    xdotool windowmove "$found" $((X + 40)) $((Y + 30))
    sleep 1
    started=$(date +%s%N)
    kill -TERM "$pid"
    poll 30 eval '! kill -0 "$pid" 2>/dev/null' || { echo "the program did not end within 30 s"; exit 1; }
    ended=$(date +%s%N)
    echo "round $round: ended $(( (ended - started) / 1000000 )) ms after SIGTERM"
done
