#!/usr/bin/env bash
# Brings the translation files up to date with the texts in the sources: new texts come in
# unfinished, texts no longer used go. Then translate the unfinished ones (Qt Linguist, or an
# editor) and commit. `translations/update.sh <folder>` writes into <folder> instead, for the
# test that the committed files are current.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/translations}
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
for ts in "$root"/translations/vorn_*.ts; do
    name=$(basename "$ts")
    language=${name#vorn_}
    [ "$out" = "$root/translations" ] || cp "$ts" "$out/$name"
    # Translate() is how code without Qt asks for a translation.
    "$lupdate" -silent -locations none -no-obsolete -tr-function-alias translate+=Translate \
        -source-language zh_CN -target-language "${language%.ts}" \
        "$root/src" -ts "$out/$name"
done
