#!/usr/bin/env bash
# The options the program answers without a window: --notes-folder prints the one folder the
# notes would live in, by each of the three rules, and ends without a display and without making
# it; --version and --help. The build puts the help page, with that version, beside the program.
set -euo pipefail
vorn=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No display of any kind: a window, or even a QApplication, would end the program with an error.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM VORN_HOME XDG_DATA_HOME
export HOME="$work/home"

fail=0
# expect <what> <expected line> <command>...: the command prints exactly that one line, ends 0.
expect() {
    local what=$1 expected=$2 out status=0
    shift 2
    out=$("$@" 2>"$work/err") || status=$?
    if [ "$status" != 0 ] || [ "$out" != "$expected" ] || [ "$(printf '%s\n' "$out" | wc -l)" != 1 ]; then
        echo "$what: expected \"$expected\" and status 0, got \"$out\" and status $status"
        cat "$work/err"
        fail=1
    else
        echo "$what: $out"
    fi
}

expect "VORN_HOME" "$work/named notes" env VORN_HOME="$work/named notes" "$vorn" --notes-folder
expect "VORN_HOME with slash" "$work/named" env VORN_HOME="$work/named/" "$vorn" --notes-folder
expect "VORN_HOME relative" "$work/relative" \
    sh -c 'cd "$1" && VORN_HOME=relative exec "$2" --notes-folder' sh "$work" "$vorn"
expect "XDG_DATA_HOME" "$work/data/vorn" env XDG_DATA_HOME="$work/data" "$vorn" --notes-folder
expect "relative XDG_DATA_HOME" "$work/home/.local/share/vorn" \
    env XDG_DATA_HOME=data "$vorn" --notes-folder
expect "home" "$work/home/.local/share/vorn" "$vorn" --notes-folder
# A copy of the program beside a notes index keeps its notes there, even with XDG_DATA_HOME.
mkdir -p "$work/portable copy"
cp "$vorn" "$work/portable copy/vorn"
: >"$work/portable copy/vornnotes.xml"
expect "index beside the program" "$work/portable copy" \
    env XDG_DATA_HOME="$work/data" "$work/portable copy/vorn" --notes-folder
expect "VORN_HOME over the index" "$work/named" \
    env VORN_HOME="$work/named" "$work/portable copy/vorn" --notes-folder
rm "$work/portable copy/vornnotes.xml"
expect "copy without an index" "$work/home/.local/share/vorn" \
    "$work/portable copy/vorn" --notes-folder
for folder in "named notes" named relative data home; do
    [ ! -e "$work/$folder" ] || { echo "--notes-folder made $work/$folder"; fail=1; }
done

version=$("$vorn" --version)
expect "version" "$version" "$vorn" --version
[[ "$version" =~ ^Vorn\ v[0-9] ]] || { echo "the version \"$version\" is not Vorn's"; fail=1; }
"$vorn" --help >"$work/help" || { echo "--help did not end with 0"; fail=1; }
grep -q -- "--notes-folder" "$work/help" || { echo "--help does not name --notes-folder"; fail=1; }

page="$(dirname "$vorn")/help/index.html"
if [ ! -f "$page" ]; then
    echo "no help page beside the built program: $page"
    fail=1
else
    grep -qF "Vorn <strong>${version#Vorn }</strong>" "$page" ||
        { echo "the help page does not name the version ${version#Vorn }"; fail=1; }
    ! grep -q '@[A-Z_]*@' "$page" || { echo "the help page keeps a placeholder"; fail=1; }
    ! grep -qE 'https?:' "$page" || { echo "the help page names a web address"; fail=1; }
    for key in F2 F4 Ctrl+S Ctrl+A F9 F10 F11 Ctrl+F11 F12 Ctrl+F4; do
        grep -qF "<kbd>$key</kbd>" "$page" || { echo "the help page lacks the key $key"; fail=1; }
    done
    grep -q 'id="updates"' "$page" || { echo "the help page has no section on updates"; fail=1; }
fi
exit "$fail"
