#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The renderer's output and per-run cost against the tools a user would otherwise reach for,
# all measured in one run on this machine:
#   1. the size of the sample report's PDF (and that it checks, reads back and has subset fonts);
#   2. start-up: a one-line report, ours against texttopdf's whole run;
#   3. a dozen turn reports of 4-100 KB, one process each, against texttopdf;
#   4. the same dozen in one run of ours (-o FOLDER/);
#   5. a 2.2 MB report (24,000 lines of 11 words, a line command each) against texttopdf and
#      enscript (plain PostScript, no fonts, no compression);
#   6. peak memory: the sample report, and one run over 1,000 against one over 10 reports
#      (bench/memory.sh sets a 100 MB report against a 10 MB one).
#
#   bench/renderer.sh [BUILD_DIR]     default: build-bench next to this folder
#
# Environment: RUNS (timed runs per command, default 10), KEEP=1 keeps the work folder.
# Times are hyperfine medians of wall time, with the mean processor time (user + system, child
# processes included) after them: on a machine that other work shares, wall time follows the
# load of the moment, processor time much less. texttopdf is run as CUPS runs it for
# `lp file.txt`, with a generic PDF printer's PPD and A4 paper; enscript writes PostScript.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-bench}" && pwd)
render=$build/cli/zazovuvivi-render
runs=${RUNS:-10}
NAME=renderer
source "$here/common.sh"
sample=$here/../examples/sample-report.txt

require_tools hyperfine jq qpdf pdftotext pdffonts fc-match readelf enscript "$texttopdf" "$render" \
  "$build/bench/zv-make-report" /usr/bin/time

# Median wall seconds, and mean processor seconds, of command i of a hyperfine JSON file.
median() { jq ".results[$2].median" "$1"; }
cpu() { jq ".results[$2].user + .results[$2].system" "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t) ? "met" : "MISSED" }'; }
kb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1024 }'; }

echo "== 1. the sample report's PDF"
"$render" -q -o "$work/sample.pdf" "$sample"
"$texttopdf" 1 user report 1 media=A4 "$sample" >"$work/sample-texttopdf.pdf" 2>/dev/null
size=$(kb "$work/sample.pdf")
echo "ours: $size KB, texttopdf: $(kb "$work/sample-texttopdf.pdf") KB (target <= 40 KB):" \
  "$(verdict "$size" 40)"
qpdf --check "$work/sample.pdf" >/dev/null && echo "qpdf --check: no errors"
echo "fonts (name, type, embedded, subset):"
pdffonts "$work/sample.pdf" | awk 'NR > 2 { print "  " $1, $2, $3, $(NF - 4), $(NF - 3) }'

echo
echo "== 2. start-up: a one-line report"
printf 'Report <STARTREP>\nOne line.\n' >"$work/one.txt"
hyperfine -N --style none --warmup 3 --runs "$((runs * 3))" --export-json "$work/one.json" \
  "$render -q -o $work/one.pdf $work/one.txt" \
  "$texttopdf 1 user report 1 media=A4 $work/one.txt" >/dev/null 2>&1
ours=$(median "$work/one.json" 0)
theirs=$(median "$work/one.json" 1)
printf 'wall: ours %.1f ms, texttopdf %.1f ms, ours/texttopdf %s (targets: <= 30 ms, <= 1.0): %s\n' \
  "$(jq -n "$ours * 1000")" "$(jq -n "$theirs * 1000")" "$(ratio "$ours" "$theirs")" \
  "$(verdict "$ours" 0.030)/$(verdict "$(ratio "$ours" "$theirs")" 1.0)"
printf 'processor: ours %.1f ms, texttopdf %.1f ms, ours/texttopdf %s\n' \
  "$(jq -n "$(cpu "$work/one.json" 0) * 1000")" "$(jq -n "$(cpu "$work/one.json" 1) * 1000")" \
  "$(ratio "$(cpu "$work/one.json" 0)" "$(cpu "$work/one.json" 1)")"

# Where the one-line report's time goes, from runs of the same kind: an empty process; the
# renderer doing nothing but start (its libraries loaded and relocated, Qt Core set up);
# fontconfig loading its configuration and caches (fc-match is a process of its own, so the empty
# one comes off it); the trace, which finds and reads the faces and lays the page out but writes
# no PDF (it measures the bold face too, which this report's PDF never reads); the PDF to
# standard output; the PDF to a file, which is synced to disk before it takes
# its name.
hyperfine -N --style none --warmup 3 --runs "$((runs * 3))" --export-json "$work/parts.json" \
  "/bin/true" "$render --version" "fc-match 'Courier New'" "$render -q --trace $work/one.txt" \
  "$render -q -o - $work/one.txt" "$render -q -o $work/one.pdf $work/one.txt" >/dev/null 2>&1
# Each run's whole cost: subtracting one from the next would only show the machine's load.
echo "  the parts, each a run of its own (processor ms, wall ms):"
names=("an empty process" "the renderer's --version: libraries, Qt Core"
  "fc-match: fontconfig's set-up and a match" "--trace: fonts found and read, page laid out"
  "-o -: the PDF too, to standard output" "-o FILE: the PDF synced to disk and renamed")
for i in 0 1 2 3 4 5; do
  printf '  %-46s %5.1f %5.1f\n' "${names[$i]}" "$(jq -n "$(cpu "$work/parts.json" $i) * 1000")" \
    "$(jq -n "$(median "$work/parts.json" $i) * 1000")"
done
echo "  in one process, see zv_bench's BM_FontconfigSetUp and BM_SubsetAndCompress"
echo "  libraries: $(readelf -d "$render" | sed -n 's/.*Shared library: \[\(lib[A-Za-z0-9_+-]*\).*/\1/p' |
  grep -E 'Qt6|GL|EGL|fontconfig|freetype|harfbuzz|cups' | tr '\n' ' ')"

echo
echo "== 3. and 4. a dozen turn reports of 4-100 KB"
mkdir -p "$work/dozen" "$work/out" "$work/texttopdf"
dozen=()
for bytes in 4000 8000 12000 16000 24000 32000 40000 50000 60000 72000 86000 100000; do
  "$build/bench/zv-make-report" "$bytes" markup >"$work/dozen/turn$bytes.txt"
  dozen+=("$work/dozen/turn$bytes.txt")
done
cat >"$work/each-ours.sh" <<EOF
for f in ${dozen[*]}; do "$render" -q -o "$work/out/\${f##*/}.pdf" "\$f"; done
EOF
cat >"$work/each-texttopdf.sh" <<EOF
for f in ${dozen[*]}; do "$texttopdf" 1 user report 1 media=A4 "\$f" >"$work/texttopdf/\${f##*/}.pdf" 2>/dev/null; done
EOF
hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$work/dozen.json" \
  "bash $work/each-ours.sh" "bash $work/each-texttopdf.sh" \
  "$render -q -o $work/out/ ${dozen[*]}" >/dev/null 2>&1
for measure in median cpu; do
  each=$($measure "$work/dozen.json" 0)
  theirs=$($measure "$work/dozen.json" 1)
  once=$($measure "$work/dozen.json" 2)
  name=$([ $measure = median ] && echo wall || echo processor)
  printf '%-9s one process each: ours %.3f s, texttopdf %.3f s, ratio %s (target <= 0.8): %s\n' \
    "$name" "$each" "$theirs" "$(ratio "$each" "$theirs")" \
    "$(verdict "$(ratio "$each" "$theirs")" 0.8)"
  printf '%-9s all in one run:   ours %.3f s, ratio to texttopdf %s (target <= 0.5): %s\n' \
    "$name" "$once" "$(ratio "$once" "$theirs")" "$(verdict "$(ratio "$once" "$theirs")" 0.5)"
done
printf 'bytes: ours %s KB, texttopdf %s KB in all\n' \
  "$(du -sk "$work/out" | cut -f1)" "$(du -sk "$work/texttopdf" | cut -f1)"

echo
echo "== 5. a 2.2 MB report"
"$build/bench/zv-make-report" 2200000 markup >"$work/large.txt"
hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$work/large.json" \
  "$render -q -o $work/large.pdf $work/large.txt" \
  "$texttopdf 1 user report 1 media=A4 $work/large.txt" \
  "enscript -q -B -p $work/large.ps $work/large.txt" \
  "$render -q --trace $work/large.txt" >/dev/null 2>&1
for measure in median cpu; do
  ours=$($measure "$work/large.json" 0)
  for i in 1 2; do
    name=$([ $i = 1 ] && echo texttopdf || echo enscript)
    theirs=$($measure "$work/large.json" $i)
    printf '%-9s ours %.3f s, %s %.3f s, ours/%s %s\n' \
      "$([ $measure = median ] && echo wall || echo processor)" "$ours" "$name" "$theirs" \
      "$name" "$(ratio "$ours" "$theirs")"
  done
done
# The trace measures and lays out exactly as the PDF does, and writes no PDF.
awk -v pdf="$(cpu "$work/large.json" 0)" -v trace="$(cpu "$work/large.json" 3)" 'BEGIN {
  printf "  of our processor time: reading, interpreting and laying out (the trace) %.3f s,\n", trace
  printf "  writing and compressing the PDF %.3f s\n", pdf - trace
}'
echo "against enscript, wall (target <= 1.0):" \
  "$(verdict "$(ratio "$(median "$work/large.json" 0)" "$(median "$work/large.json" 2)")" 1.0)"

echo
echo "== 6. peak memory (GNU time, maximum resident set)"
peak() { /usr/bin/time -f %M -o "$work/time" "$@" >/dev/null 2>&1 && cat "$work/time"; }
one=$(peak "$render" -q -o "$work/sample.pdf" "$sample")
echo "the sample report: ours $one KB, texttopdf $(peak "$texttopdf" 1 user report 1 media=A4 \
  "$sample") KB (target <= 11264 KB): $(verdict "$one" 11264)"
mkdir -p "$work/many" "$work/many-out"
for i in $(seq 1000); do cp "${dozen[$((i % 3))]}" "$work/many/r$i.txt"; done
ten=$(peak "$render" -q -o "$work/many-out/" $(ls "$work"/many/r?.txt "$work/many/r10.txt"))
thousand=$(peak "$render" -q -o "$work/many-out/" "$work"/many/r*.txt)
echo "10 reports in one run: $ten KB, 1,000: $thousand KB, ratio $(ratio "$thousand" "$ten")" \
  "(target <= 1.10): $(verdict "$(ratio "$thousand" "$ten")" 1.10)"
