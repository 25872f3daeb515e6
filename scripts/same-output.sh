#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that a renderer prints what another one prints, for work that must change the bytes of
# the PDF but nothing a reader sees: for every report, the trace byte for byte, and of the PDF
# every page as pixels (pdftoppm at 150 dpi), the text pdftotext reads, and qpdf --check.
#
#   scripts/same-output.sh REFERENCE_RENDERER RENDERER [REPORT...]
#
# Without reports: the sample report, the test and fuzz corpora, and made-up reports of 4 KB to
# 100 KB (from build/bench/zv-make-report when it is there). Prints each difference and exits 1
# when there is one.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 REFERENCE_RENDERER RENDERER [REPORT...]" >&2; exit 2; }
reference=$1
renderer=$2
shift 2
for tool in pdftoppm pdftotext qpdf cmp; do
  command -v "$tool" >/dev/null || { echo "same-output: $tool is missing" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/zv-same.XXXXXX")
trap 'rm -rf "$work"' EXIT

reports=("$@")
if [ ${#reports[@]} = 0 ]; then
  reports=("$here/examples/sample-report.txt" "$here"/fuzz/corpus/report/* \
    "$here"/fuzz/corpus/report_decoder/* "$here"/tests/reading/mail/*)
  if [ -x "$here/build/bench/zv-make-report" ]; then
    for bytes in 4000 24000 100000; do
      for kind in plain markup; do
        "$here/build/bench/zv-make-report" "$bytes" "$kind" >"$work/made-$kind-$bytes.txt"
        reports+=("$work/made-$kind-$bytes.txt")
      done
    done
  fi
fi

failed=0
differ() {
  echo "DIFFERENT: $1: $2"
  failed=1
}
for report in "${reports[@]}"; do
  [ -f "$report" ] || continue
  "$reference" -q --trace "$report" >"$work/a.trace" 2>"$work/a.err" && a=0 || a=$?
  "$renderer" -q --trace "$report" >"$work/b.trace" 2>"$work/b.err" && b=0 || b=$?
  [ "$a" = "$b" ] || differ "$report" "trace exit $a against $b"
  cmp -s "$work/a.trace" "$work/b.trace" || differ "$report" "trace"
  cmp -s "$work/a.err" "$work/b.err" || differ "$report" "trace messages"

  rm -f "$work"/a.pdf "$work"/b.pdf "$work"/*.ppm
  "$reference" -q -o "$work/a.pdf" "$report" 2>/dev/null && a=0 || a=$?
  "$renderer" -q -o "$work/b.pdf" "$report" 2>/dev/null && b=0 || b=$?
  [ "$a" = "$b" ] || differ "$report" "PDF exit $a against $b"
  [ -f "$work/a.pdf" ] || continue
  [ -f "$work/b.pdf" ] || { differ "$report" "no PDF"; continue; }
  qpdf --check "$work/b.pdf" >/dev/null 2>&1 || differ "$report" "qpdf --check"
  pdftotext "$work/a.pdf" "$work/a.txt"
  pdftotext "$work/b.pdf" "$work/b.txt"
  cmp -s "$work/a.txt" "$work/b.txt" || differ "$report" "pdftotext"
  pdftoppm -r 150 "$work/a.pdf" "$work/a"
  pdftoppm -r 150 "$work/b.pdf" "$work/b"
  for page in "$work"/a*.ppm; do
    other=$work/b${page#"$work"/a}
    cmp -s "$page" "$other" || differ "$report" "pixels of ${page##*/}"
  done
  [ "$(ls "$work"/a*.ppm | wc -l)" = "$(ls "$work"/b*.ppm | wc -l)" ] || differ "$report" "pages"
done
[ $failed = 0 ] && echo "same-output: ${#reports[@]} reports print the same"
exit $failed
