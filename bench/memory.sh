#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of zazovuvivi-render -o on a small and a ten times larger report (GNU time %M):
# a run keeps one page at a time, so the larger one should stay within 1.2x of the smaller.
#
#   bench/memory.sh [BUILD_DIR]       default: build-bench next to this folder
#
# Environment: SMALL_BYTES (default 10000000), LARGE_BYTES (default 100000000), KIND (plain or
# markup, default plain). The large run takes a minute or two.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-bench}" && pwd)
render=$build/cli/zazovuvivi-render
kind=${KIND:-plain}
[ -x /usr/bin/time ] || { echo "memory: GNU time (/usr/bin/time) is missing" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zv-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

declare -A peak
printf '%-12s %8s %10s %10s\n' report pages "wall s" "peak KB"
for bytes in "${SMALL_BYTES:-10000000}" "${LARGE_BYTES:-100000000}"; do
  "$build/bench/zv-make-report" "$bytes" "$kind" >"$work/report.txt"
  /usr/bin/time -o "$work/time" -f '%e %M' "$render" -q -o "$work/out.pdf" "$work/report.txt"
  read -r wall kb <"$work/time"
  peak[$bytes]=$kb
  printf '%-12s %8s %10s %10s\n' "$bytes" \
    "$(pdfinfo "$work/out.pdf" | awk '/^Pages:/ { print $2 }')" "$wall" "$kb"
  rm -f "$work/report.txt" "$work/out.pdf"
done
small=${peak[${SMALL_BYTES:-10000000}]}
large=${peak[${LARGE_BYTES:-100000000}]}
awk -v s="$small" -v l="$large" 'BEGIN {
  r = l / s
  printf "large/small peak: %.2f (target <= 1.20): %s\n", r, r <= 1.2 ? "met" : "MISSED"
}'
