#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders one large made-up report (the marker line, then about 1.5 MB of text; once plain and
# once with markup) with zazovuvivi-render and with the tools a user would otherwise reach for,
# then prints each tool's median wall time and its ratio to ours.
#
#   bench/compare.sh [BUILD_DIR]      default: build-bench next to this folder
#
# Environment: RUNS (timed runs per tool, default 5), REPORT_BYTES (default 1500000),
# KEEP=1 keeps the work folder (reports, outputs, hyperfine JSON) and prints its path.
#
# texttopdf is the filter CUPS runs for `lp file.txt`; it is run here as CUPS runs it, with a
# generic PDF printer's PPD and A4 paper. enscript and paps write PostScript, which is less work
# than PDF: they are there for reference.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-bench}" && pwd)
render=$build/cli/zazovuvivi-render
runs=${RUNS:-5}
bytes=${REPORT_BYTES:-1500000}
NAME=compare
source "$here/common.sh"

require_tools hyperfine jq pdfinfo enscript paps "$texttopdf" "$render" "$build/bench/zv-make-report"

export QT_QPA_PLATFORM=offscreen

pages() {
  case $1 in
    *.pdf) pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ { print $2 }' ;;
    *) grep -c '^%%Page:' "$1" || true ;;
  esac
}

printf '%-9s %-10s %7s %10s %9s  %s\n' variant tool pages "median s" "ours/tool" "(<1: ours faster)"
for kind in plain markup; do
  report=$work/$kind.txt
  "$build/bench/zv-make-report" "$bytes" "$kind" >"$report"
  names=(zazovuvivi texttopdf enscript paps)
  outs=("$work/ours-$kind.pdf" "$work/texttopdf-$kind.pdf" "$work/enscript-$kind.ps"
    "$work/paps-$kind.ps")
  cmds=(
    "$render -q -o ${outs[0]} $report"
    "$texttopdf 1 user report 1 media=A4 $report"
    "enscript -q -M A4 -o ${outs[2]} $report"
    "paps --paper=a4 $report"
  )
  # One untimed run of each, to keep its output for the page count.
  "$render" -q -o "${outs[0]}" "$report"
  "$texttopdf" 1 user report 1 media=A4 "$report" >"${outs[1]}" 2>/dev/null
  enscript -q -M A4 -o "${outs[2]}" "$report"
  paps --paper=a4 "$report" >"${outs[3]}"

  json=$work/hyperfine-$kind.json
  hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$json" \
    "${cmds[@]}" >/dev/null 2>&1
  ours=$(jq '.results[0].median' "$json")
  for i in "${!names[@]}"; do
    median=$(jq ".results[$i].median" "$json")
    printf '%-9s %-10s %7s %10.3f %9.2f\n' "$kind" "${names[$i]}" "$(pages "${outs[$i]}")" \
      "$median" "$(jq -n "$ours / $median")"
  done
done
echo "report: $bytes bytes of text after the marker line; $runs timed runs each, after one warm-up"
