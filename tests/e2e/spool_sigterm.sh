#!/usr/bin/env bash
# A note the built program's SMTP listener answered 250 is not lost when the program is told to
# stop before its receive timer turned the message into a note: the message waits in the spool
# folder, and the next start makes it a note, once.
set -euo pipefail
vorn=$1
source "$(dirname "$0")/desktop.sh"
start_desktop 600 660

home="$work/home"
mkdir -p "$home/vornnotes"
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf '[Strings]\r\nsIdentity=bob\r\nsPort=%s\r\n[Booleans]\r\nbNetworking=1\r\n[Integers]\r\niLastX=860\r\niLastY=420\r\n' \
    "$port" >"$home/vorn.ini"
text="Spooled before the timer"

start() {
    VORN_HOME="$home" XDG_CONFIG_HOME="$work/config" "$vorn" >>"$work/vorn.log" 2>&1 &
    vornpid=$!
    pids+=($vornpid)
}

stop() {
    kill -TERM "$vornpid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$vornpid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$vornpid" 2>/dev/null; then echo "the program did not end on SIGTERM"; exit 1; fi
}

listening() {
    /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1).close()" \
        2>/dev/null
}

notes_with_text() {
    grep -l -a "$text" "$home/vornnotes/"*.txt 2>/dev/null | wc -l
}

# The message, and SIGTERM the moment its 250 is read. The timer runs every 2 s, so it rarely
# comes in between; when it does, this run proves nothing about the spool and is done again.
spooled=
for attempt in 1 2 3; do
    rm -rf "$home/vornspool" "$home/vornnotes/"*.txt
    start
    poll 20 listening || { echo "the program does not listen on $port"; cat "$work/vorn.log"; exit 1; }
    /usr/bin/python3 - "$port" "$vornpid" "$text" <<'EOF'
import os, signal, smtplib, sys
port, pid, text = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
message = ("X-Vorn: {210,140,255,\"DejaVu Sans\",10,0}\r\n\r\n" + text + "\r\n\r\n[Sender: carl@box]\r\n")
smtp = smtplib.SMTP("127.0.0.1", port, timeout=20)
smtp.helo("e2e")
smtp.mail("carl@box")
smtp.rcpt("bob@pc")
code, reply = smtp.data(message.encode("utf-8"))
os.kill(pid, signal.SIGTERM)
smtp.close()  # no QUIT: the program is ending
assert code == 250, (code, reply)
EOF
    stop
    if [ "$(notes_with_text)" = 0 ]; then spooled=1; break; fi
    echo "attempt $attempt: the timer made the note before SIGTERM; again"
done
[ -n "$spooled" ] || { echo "the timer came first three times"; exit 1; }

fail=0
files=$(ls "$home/vornspool" 2>/dev/null || true)
[ "$(echo "$files" | grep -c '^vornmsg[0-9]*\.msg$')" = 1 ] ||
    { echo "the spool does not hold the one message: $files"; fail=1; }
grep -q -a "$text" "$home/vornspool/"vornmsg*.msg 2>/dev/null ||
    { echo "the spooled file lacks the text"; fail=1; }

# The next start: the note is there, once, and the spool is empty.
start
poll 20 eval '[ "$(notes_with_text)" != 0 ]' ||
    { echo "the spooled message did not become a note at the next start"; cat "$work/vorn.log"; exit 1; }
sleep 2.5 # a tick of the timer, which must not make it again
[ "$(notes_with_text)" = 1 ] || { echo "the note was made $(notes_with_text) times"; fail=1; }
[ -z "$(ls -A "$home/vornspool" 2>/dev/null)" ] ||
    { echo "the spool still holds: $(ls -A "$home/vornspool")"; fail=1; }
stop

note=$(grep -l -a "$text" "$home/vornnotes/"*.txt | head -1)
id=$(basename "$note" .txt | sed 's/vornnote0*//')
grep -a "<note id=\"$id\" .*width=\"210\" height=\"140\" .*readonly=\"-1\" " "$home/vornnotes.xml" >/dev/null ||
    { echo "the note's record lacks the sender's size or the read-only flag"; cat "$home/vornnotes.xml"; fail=1; }
[ "$fail" = 0 ] && echo "the message answered 250 became a note at the next start, once"
exit "$fail"
