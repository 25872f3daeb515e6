#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The markup check against printing, measured side by side in one run: a game master checks a
# 2 MB report in at most half the processor time of printing it to a PDF file. Both read, interpret
# and lay the report out alike; the check writes no PDF and hears the interpreter's and the
# engine's decisions. Printing deflates on a second thread, so the figure is processor time (user
# and system), not wall time.
#
#   bench/check.sh [BUILD_DIR]     default: build-bench next to this folder
#
# Environment: RUNS (timed runs per command, default 10), KEEP=1 keeps the work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-bench}" && pwd)
render=$build/cli/zazovuvivi-render
runs=${RUNS:-10}
NAME=check
source "$here/common.sh"

require_tools hyperfine jq "$render" "$build/bench/zv-make-report"

median() { jq ".results[$2].median" "$1"; }
cpu() { jq ".results[$2].user + .results[$2].system" "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t) ? "met" : "MISSED" }'; }

"$build/bench/zv-make-report" 2000000 markup >"$work/turn.txt"
# The report the check is timed on must be one it passes, or it would time the findings' output.
check=(-q --check)
"$render" "${check[@]}" "$work/turn.txt" || { echo "$NAME: the made-up report has findings" >&2; exit 1; }

hyperfine -N --style none --warmup 2 --runs "$runs" --export-json "$work/check.json" \
  "$render -q -o $work/turn.pdf $work/turn.txt" \
  "$render ${check[*]} $work/turn.txt" >/dev/null 2>&1
printed=$(cpu "$work/check.json" 0)
checked=$(cpu "$work/check.json" 1)
printf 'a 2 MB report, processor: printed to PDF %.3f s, checked %.3f s, check/print %s (target <= 0.5): %s\n' \
  "$printed" "$checked" "$(ratio "$checked" "$printed")" "$(verdict "$(ratio "$checked" "$printed")" 0.5)"
printf 'wall: printed %.3f s, checked %.3f s, check/print %s\n' \
  "$(median "$work/check.json" 0)" "$(median "$work/check.json" 1)" \
  "$(ratio "$(median "$work/check.json" 1)" "$(median "$work/check.json" 0)")"
