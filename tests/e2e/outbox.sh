#!/usr/bin/env bash
# A note for a peer that is not running: the send fails, the user leaves it to the outbox, the
# program is killed, the peer starts, and the sender's next start delivers the note.
set -euo pipefail
vorn=$1
source "$(dirname "$0")/desktop.sh"
start_desktop 400 460 xwininfo

alice_and_bob 'Hello Bob, are you back?'

start_vorn "$vorn" "$work/a" "$work/a.log"
pidA=$last_pid
wait_listening "$portA" || { echo "alice does not listen"; cat "$work/a.log"; exit 1; }
find_window "$pidA" 200 150 20 || { echo "alice's note did not appear"; cat "$work/a.log"; exit 1; }

# The note's menu, its send entry, bob's address: nobody listens there.
open_send_dialog || { echo "the send dialog did not open"; cat "$work/a.log"; exit 1; }
xdotool type --delay 20 "127.0.0.1:$portB"
xdotool key Return

# The question whether to keep trying; Enter answers yes.
poll 15 eval 'xdotool search --onlyvisible --name "^VornNotes$" >/dev/null 2>&1' ||
    { echo "no question after the failed send"; cat "$work/a.log"; exit 1; }
screenshot "$work/outbox_question.png"
sleep 0.3
xdotool key Return
waiting="$work/a/vornoutbox/vornout000000000001.msg"
poll 5 test -f "$waiting" || { echo "the note does not wait in the outbox"; ls -la "$work/a"; exit 1; }
grep -a -q "Hello Bob, are you back?" "$waiting" || { echo "the outbox file lacks the note"; exit 1; }

# Killed, not ended: the outbox file alone carries the note.
kill -KILL "$pidA"
wait "$pidA" 2>/dev/null || true

start_vorn "$vorn" "$work/b" "$work/b.log"
pidB=$last_pid
wait_listening "$portB" || { echo "bob does not listen"; cat "$work/b.log"; exit 1; }
start_vorn "$vorn" "$work/a" "$work/a2.log"
pidA=$last_pid

received=$(received_note "$work/b" "Hello Bob, are you back?" 15) ||
    { echo "bob received nothing"; cat "$work/a2.log" "$work/b.log"; exit 1; }
echo "bob received the note from the outbox"
fail=0
grep -a -q "\[Sender: alice@$host:$portA\]" "$received" ||
    { echo "no Sender line naming alice"; cat "$received"; fail=1; }
poll 5 test ! -e "$waiting" || { echo "the delivered note is still in the outbox"; fail=1; }
[ -z "$(ls -A "$work/a/vornoutbox")" ] || { echo "the outbox is not empty"; ls -la "$work/a/vornoutbox"; fail=1; }
screenshot "$work/outbox_delivered.png"
[ -n "${VORN_SHOTS:-}" ] && mkdir -p "$VORN_SHOTS" && cp "$work"/*.png "$VORN_SHOTS"/ 2>/dev/null

kill -TERM "$pidA" "$pidB"
for _ in $(seq 100); do
    kill -0 "$pidA" 2>/dev/null || kill -0 "$pidB" 2>/dev/null || break
    sleep 0.1
done
grep -a -i -x "bob@$host:$portB" <(tr -d '\r' <"$work/a/addrbook.txt") >/dev/null ||
    { echo "alice's address book lacks bob"; cat "$work/a/addrbook.txt"; fail=1; }
exit $fail
