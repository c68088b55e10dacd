#!/usr/bin/env bash
# The translation files hold every text of the sources, each translated, and no text the
# sources no longer have: lupdate run on a copy changes nothing that matters.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/translations/update.sh" "$work"
fail=0
for ts in "$root"/translations/vorn_*.ts; do
    name=$(basename "$ts")
    if grep -n 'type="unfinished"\|type="vanished"\|type="obsolete"' "$work/$name"; then
        echo "$name: the texts above are new and untranslated, or no longer used;" \
            "run translations/update.sh and translate them"
        fail=1
    elif ! cmp -s "$ts" "$work/$name"; then
        diff -u "$ts" "$work/$name" | head -40
        echo "$name is not current: run translations/update.sh"
        fail=1
    fi
done
exit $fail
