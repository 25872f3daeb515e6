#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A 100 MB mailbox of 5,000 reports: the time and peak memory (GNU time %M) of listing its
# messages (zazovuvivi-render --list) and of printing the one chosen by default, the last; both
# should stay under 2 s and 100 MB. Then mailboxes under 10 MB of many small messages (165,000
# plain ones, 80,000 MIME ones), a Maildir of 20,000 messages, a zip of 1,000 reports and a zip
# bomb (members that inflate to 70 MB each, past the bounds), each under a 256 MB address-space
# limit: each should list and print in under 2 s. Last, a UTF-8 text of 900 MB and a UTF-16 one
# of 1 GB, listed (which converts each whole): each should stay within 256 MB of memory.
#
#   bench/mailbox.sh [BUILD_DIR]       default: build-bench next to this folder
#
# Environment: MAILBOX_BYTES (default 100000000), MAILBOX_MESSAGES (default 5000).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-bench}" && pwd)
render=$build/cli/zazovuvivi-render
[ -x /usr/bin/time ] || { echo "mailbox: GNU time (/usr/bin/time) is missing" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zv-mailbox.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

"$build/bench/zv-make-report" "${MAILBOX_BYTES:-100000000}" mailbox "${MAILBOX_MESSAGES:-5000}" \
  >"$work/game.mbox"
printf 'mailbox: %s bytes\n' "$(stat -c %s "$work/game.mbox")"
printf '%-8s %8s %10s %s\n' run "wall s" "peak KB" target
measure() {
  local name=$1
  shift
  /usr/bin/time -o "$work/time" -f '%e %M' "$render" -q "$@" >"$work/out" 2>"$work/err" ||
    { cat "$work/err" >&2; exit 1; }
  read -r wall kb <"$work/time"
  awk -v n="$name" -v w="$wall" -v k="$kb" 'BEGIN {
    printf "%-8s %8s %10s %s\n", n, w, k, (w < 2 && k < 100 * 1024) ? "met" : "MISSED"
  }'
}
measure list --list "$work/game.mbox"
measure choose -o "$work/out.pdf" "$work/game.mbox"

# Many small messages: each message's own cost, not the bytes, is what these measure.
measure_limited() {
  local name=$1
  shift
  if ! (ulimit -v 262144 && /usr/bin/time -o "$work/time" -f '%e %M' "$render" -q "$@") \
    >"$work/out" 2>"$work/err"; then
    cat "$work/err" >&2
    exit 1
  fi
  read -r wall kb <"$work/time"
  awk -v n="$name" -v w="$wall" -v k="$kb" 'BEGIN {
    printf "%-16s %8s %10s %s\n", n, w, k, (w < 2) ? "met" : "MISSED"
  }'
}
turn=$'From gm@example.org Sat Mar 14 09:12:40 2026\nSubject: turn\n\n<STARTREP>Turn 9<L>\n'
small=$'From gm@example.org Sat Mar 14 09:12:40 2026\nSubject: t\n\nhi\n\n'
mime=$'From gm@example.org Sat Mar 14 09:12:40 2026\nMIME-Version: 1.0\nSubject: t\n\nhi\n\n'
awk -v m="$small" -v t="$turn" 'BEGIN { for (i = 0; i < 165000; i++) printf "%s", m; printf "%s", t }' \
  >"$work/small.mbox"
awk -v m="$mime" -v t="$turn" 'BEGIN { for (i = 0; i < 80000; i++) printf "%s", m; printf "%s", t }' \
  >"$work/mime.mbox"
mkdir -p "$work/maildir/cur" "$work/maildir/new" "$work/maildir/tmp"
for ((i = 0; i < 20000; i++)); do
  printf 'Subject: t\nDate: Sat, 14 Mar 2026 09:12:40 +0100\n\nhi\n' >"$work/maildir/cur/$i.x:2,S"
done
printf 'Subject: turn\nDate: Sun, 15 Mar 2026 09:12:40 +0100\n\n<STARTREP>Turn 9<L>\n' \
  >"$work/maildir/new/last.x"
mkdir -p "$work/zip"
for ((i = 0; i < 1000; i++)); do
  printf 'Subject: t\n\n<STARTREP>Turn %d<L>\n' "$i" >"$work/zip/turn$i.txt"
done
(cd "$work/zip" && zip -q -r ../reports.zip .)
(cd "$work" && head -c 73400320 < <(yes) | gzip -c >lines.gz &&
  for i in 1 2 3 4 5; do cp lines.gz "lines$i.gz"; done &&
  zip -q bomb.zip lines1.gz lines2.gz lines3.gz lines4.gz lines5.gz zip/turn1.txt)
printf 'small.mbox: %s bytes, mime.mbox: %s bytes\n' "$(stat -c %s "$work/small.mbox")" \
  "$(stat -c %s "$work/mime.mbox")"
printf '%-16s %8s %10s %s\n' run "wall s" "peak KB" target
for form in small.mbox mime.mbox maildir reports.zip bomb.zip; do
  measure_limited "list $form" --list "$work/$form"
  measure_limited "print $form" -o "$work/out.pdf" "$work/$form"
done

# Conversion streams through unnamed files: the peak stays that of a small report.
measure_memory() {
  local name=$1
  shift
  /usr/bin/time -o "$work/time" -f '%e %M' "$render" -q "$@" >"$work/out" 2>"$work/err" ||
    { cat "$work/err" >&2; exit 1; }
  read -r wall kb <"$work/time"
  awk -v n="$name" -v w="$wall" -v k="$kb" 'BEGIN {
    printf "%-16s %8s %10s %s\n", n, w, k, (k < 256 * 1024) ? "met" : "MISSED"
  }'
}
line='Gold: £120, €75, naïve ‘José’ Café Royale → Łódź and a long line of text<L>'
awk -v l="$line" 'BEGIN { print "<STARTREP>Turn 9<L>"; for (i = 0; i < 10600000; i++) print l }' \
  >"$work/utf8.txt"
{ printf '\xff\xfe'; head -c 1000000000 < <(iconv -f UTF-8 -t UTF-16LE "$work/utf8.txt"); } \
  >"$work/utf16.txt"
head -c 900000000 "$work/utf8.txt" >"$work/utf8-900.txt"
rm "$work/utf8.txt"
printf 'utf8-900.txt: %s bytes, utf16.txt: %s bytes\n' "$(stat -c %s "$work/utf8-900.txt")" \
  "$(stat -c %s "$work/utf16.txt")"
printf '%-16s %8s %10s %s\n' run "wall s" "peak KB" target
measure_memory "list utf8-900" --list "$work/utf8-900.txt"
measure_memory "list utf16-1g" --list "$work/utf16.txt"
rm "$work/utf8-900.txt" "$work/utf16.txt"
