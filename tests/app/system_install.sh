#!/usr/bin/env bash
# A system-wide install: `cmake --install` as root into a prefix that only root may write, then
# the installed program started as another, unprivileged user (nobody), as a menu entry starts
# it: no VORN_HOME, a home folder of that user's own. It starts, keeps its notes in that user's
# ~/.local/share/vorn, writes nothing into the prefix, and the second start finds the same notes.
# Needs root (to install as root and to become nobody); without it the test is skipped (77).
set -euo pipefail
build=$1
if [ "$(id -u)" != 0 ]; then
    echo "SKIP: installing for all users and starting as another user needs root"
    exit 77
fi
user=nobody
group=$(id -gn "$user" 2>/dev/null) || { echo "SKIP: no user $user"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIP: no setpriv (util-linux)"; exit 77; }

umask 022
root=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$root"
}
trap cleanup EXIT
chmod 755 "$root" # mktemp's 0700 would keep the other user out
prefix="$root/system prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
program="$prefix/lib/vorn/vorn"
[ -x "$program" ] || { echo "no program at $program"; exit 1; }
# The other user's home, theirs alone.
home="$root/home of $user"
mkdir -p "$home"
chown "$user:$group" "$home"
chmod 700 "$home"
notes="$home/.local/share/vorn"

# "${as_user[@]}" <command>...: runs it as the other user (setpriv execs it, so a command started
# with & has the program's process number), with a clean environment of that user's own.
as_user=(setpriv --reuid="$user" --regid="$group" --clear-groups --
    env -i PATH=/usr/bin:/bin HOME="$home" USER="$user" LOGNAME="$user" TMPDIR="$home"
    QT_QPA_PLATFORM=offscreen)
[ -n "${ASAN_OPTIONS:-}" ] && as_user+=("ASAN_OPTIONS=$ASAN_OPTIONS")
[ -n "${UBSAN_OPTIONS:-}" ] && as_user+=("UBSAN_OPTIONS=$UBSAN_OPTIONS")

"${as_user[@]}" test -w "$prefix/lib/vorn" && { echo "$user may write into the prefix"; exit 1; }
snapshot() { find "$prefix" -printf '%P %y %m %u %s %T@\n' | sort; }
snapshot >"$root/prefix.before"

# The folder the program says it uses, before it exists.
said=$("${as_user[@]}" "$program" --notes-folder)
[ "$said" = "$notes" ] || { echo "--notes-folder says \"$said\", not \"$notes\""; exit 1; }
[ ! -e "$notes" ] || { echo "--notes-folder made $notes"; exit 1; }

# poll <tenths of a second> <command>...: true as soon as the command is.
poll() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}
# Whether the process has its SIGTERM handler: from then on SIGTERM saves and ends it.
catches_sigterm() {
    local mask
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && (((16#$mask >> 14) & 1))
}
# run <log> <ready command>...: the installed program as the other user until it is up and the
# ready command is true, then SIGTERM; it must save and end with status 0. One minute at most.
run() {
    local log=$1 pid status=0
    shift
    "${as_user[@]}" "$program" >"$log" 2>&1 &
    pid=$!
    pids+=("$pid")
    poll 600 eval "catches_sigterm $pid && $*" ||
        { echo "the program as $user did not come up"; cat "$log"; exit 1; }
    sleep 0.5
    kill -TERM "$pid"
    poll 300 eval "! kill -0 $pid 2>/dev/null" ||
        { echo "the program as $user did not end on SIGTERM"; cat "$log"; exit 1; }
    wait "$pid" || status=$?
    [ "$status" = 0 ] || { echo "the program as $user ended with $status"; cat "$log"; exit 1; }
}

# First start: the data folder is made, with the welcome note, and the index is saved at SIGTERM.
run "$root/first.log" '[ -f "$notes/vornnotes/vornnote0001.txt" ]'
fail=0
for file in vornnotes.xml vorn.ini vornnotes/vornnote0001.txt; do
    [ -f "$notes/$file" ] || { echo "no $file in $notes"; fail=1; }
    [ "$(stat -c %U "$notes/$file" 2>/dev/null)" = "$user" ] || { echo "$file is not $user's"; fail=1; }
done
grep -q '<note id="1" ' "$notes/vornnotes.xml" || { echo "the index lacks the welcome note"; fail=1; }
[ "$fail" = 0 ] || { cat "$root/first.log"; exit 1; }
echo "first start as $user: notes in $notes"

# Between the starts the note moves in the index, as only the index can say; the second start
# must open it there (and write it back there at SIGTERM) and make no second welcome note.
sed -E 's/(<note id="1" )left="-?[0-9]+" top="-?[0-9]+"/\1left="37" top="41"/' \
    "$notes/vornnotes.xml" >"$root/index"
cat "$root/index" >"$notes/vornnotes.xml"
grep -q '<note id="1" left="37" top="41" ' "$notes/vornnotes.xml" ||
    { echo "the index could not be edited:"; cat "$notes/vornnotes.xml"; exit 1; }
said=$("${as_user[@]}" "$program" --notes-folder)
[ "$said" = "$notes" ] || { echo "the second time --notes-folder says \"$said\""; exit 1; }
before=$(stat -c %Y "$notes/vornnotes.xml")
sleep 1.1 # the rewritten index shows a later time
run "$root/second.log" true
after=$(stat -c %Y "$notes/vornnotes.xml")
[ "$after" -gt "$before" ] || { echo "the second start did not save the index"; fail=1; }
grep -q '<note id="1" left="37" top="41" ' "$notes/vornnotes.xml" ||
    { echo "the second start did not use the stored notes index:"; cat "$notes/vornnotes.xml"; fail=1; }
[ ! -e "$notes/vornnotes/vornnote0002.txt" ] ||
    { echo "the second start made another welcome note"; fail=1; }

snapshot >"$root/prefix.after"
diff "$root/prefix.before" "$root/prefix.after" >/dev/null ||
    { echo "the prefix changed:"; diff "$root/prefix.before" "$root/prefix.after"; fail=1; }
[ "$fail" = 0 ] || { cat "$root/second.log"; exit 1; }
echo "second start as $user found the same notes; nothing was written into $prefix"
