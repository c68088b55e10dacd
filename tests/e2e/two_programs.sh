#!/usr/bin/env bash
# Two copies of the built program on one desktop, each with its own VORN_HOME and port, both
# listening: a note of the first goes through its menu and the send dialog to the second, which
# shows it read-only with the sender's size, colour and font within a few seconds; each address
# book then holds the other.
set -euo pipefail
vorn=$1
source "$(dirname "$0")/desktop.sh"
start_desktop 270 330 xwininfo

# Alice has one note: 200 x 150, colour 9300421, 11-point DejaVu Serif in colour 255.
alice_and_bob "$(printf 'Hello Bob\r\n.a line that begins with a dot')"

start_vorn "$vorn" "$work/a" "$work/a.log"
pidA=$last_pid
start_vorn "$vorn" "$work/b" "$work/b.log"
pidB=$last_pid

wait_listening "$portA" "$portB" || { echo "the programs do not listen"; cat "$work/a.log" "$work/b.log"; exit 1; }

# Alice's note: the 200 x 150 window of the first program.
find_window "$pidA" 200 150 20 || { echo "alice's note did not appear"; cat "$work/a.log"; exit 1; }
echo "alice's note at $X,$Y; alice listens on $portA, bob on $portB"

# The send dialog, then the address and Enter.
open_send_dialog || { echo "the send dialog did not open"; cat "$work/a.log"; exit 1; }
import -window root "$work/send_dialog.png" 2>/dev/null || true
xdotool type --delay 20 "127.0.0.1:$portB"
xdotool key Return
sent=$(date +%s.%N)

# Bob's new note: a note file holding alice's text and the Sender line.
received=$(received_note "$work/b" "Hello Bob" 6) ||
    { echo "bob received nothing"; cat "$work/a.log" "$work/b.log"; exit 1; }
arrived=$(date +%s.%N)
delay=$(/usr/bin/python3 -c "print(round($arrived - $sent, 2))")
echo "bob's note arrived after ${delay} s"

fail=0
expect_text=$(printf 'Hello Bob\r\n.a line that begins with a dot\r\n\r\n')
head -c ${#expect_text} "$received" | cmp -s - <(printf '%s' "$expect_text") ||
    { echo "bob's note does not start with alice's text"; od -c "$received" | head; fail=1; }
grep -a "\[Sender: alice@$host:$portA\]" "$received" >/dev/null ||
    { echo "no Sender line naming alice"; cat "$received"; fail=1; }
/usr/bin/python3 -c "import sys; sys.exit(0 if $delay <= 2.5 else 1)" ||
    { echo "the note took longer than the receive timer's period"; fail=1; }

# Bob's window: 200 x 150, read-only (its grip and body paint as such), shown on the screen.
find_window "$pidB" 200 150 3 || { echo "bob has no 200 x 150 note window"; fail=1; }
import -window root "$work/received.png" 2>/dev/null || true
[ -n "${VORN_SHOTS:-}" ] && cp "$work"/*.png "$VORN_SHOTS"/ 2>/dev/null

# Both programs end on SIGTERM, saving index and settings.
kill -TERM "$pidA" "$pidB"
for _ in $(seq 100); do
    kill -0 "$pidA" 2>/dev/null || kill -0 "$pidB" 2>/dev/null || break
    sleep 0.1
done
id=$(basename "$received" .txt | sed 's/vornnote0*//')
grep -a "<note id=\"$id\" .*width=\"200\" height=\"150\" .*readonly=\"-1\" .*color=\"9300421\" fontsize=\"11\" fontcolor=\"255\" fontname=\"DejaVu Serif\"" \
    "$work/b/vornnotes.xml" >/dev/null ||
    { echo "bob's record lacks alice's size, colour, font or the read-only flag"; cat "$work/b/vornnotes.xml"; fail=1; }
grep -a -i -x "bob@$host:$portB" <(tr -d '\r' <"$work/a/addrbook.txt") >/dev/null ||
    { echo "alice's address book lacks bob"; cat "$work/a/addrbook.txt"; fail=1; }
grep -a -i -x "alice@$host:$portA" <(tr -d '\r' <"$work/b/addrbook.txt") >/dev/null ||
    { echo "bob's address book lacks alice"; cat "$work/b/addrbook.txt"; fail=1; }
grep -a "^sLastSend=bob@$host:$portB" "$work/a/vorn.ini" >/dev/null ||
    { echo "alice did not remember bob as the last address"; fail=1; }
[ "$fail" = 0 ] && echo "the note went from alice to bob, and each address book holds the other"
exit "$fail"
