#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Time from starting the window program to its main window being visible, on a private Xvfb
# display: each run starts the program and polls with xdotool until the window is mapped.
#
#   bench/startup.sh [BUILD_DIR]      default: build-bench next to this folder
#
# Environment: RUNS (default 7). Prints every run and the median, against the 300 ms target.
# The poll costs a few milliseconds per round, so a figure is at most that much late.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-bench}" && pwd)
program=$build/app/zazovuvivi
runs=${RUNS:-7}
for tool in Xvfb xdotool "$program"; do
  command -v "$tool" >/dev/null || { echo "startup: $tool is missing" >&2; exit 1; }
done

# The bare display of the end-to-end tests, without their window manager: only the program's own
# start-up is timed.
source "$here/../tests/e2e/lib.sh"
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  stop_display
}
trap cleanup EXIT
start_xvfb
work=$SCRATCH

now_ms() { echo $(($(date +%s%N) / 1000000)); }

times=()
for run in $(seq 0 "$runs"); do
  start=$(now_ms)
  "$program" >/dev/null 2>>"$work/stderr" &
  app=$!
  until xdotool search --onlyvisible --pid "$app" --name '^Print Game Turn$' >/dev/null 2>&1; do
    if ! kill -0 "$app" 2>/dev/null; then
      echo "startup: the program ended before showing its window:" >&2
      cat "$work/stderr" >&2
      exit 1
    fi
    if (($(now_ms) - start > 10000)); then
      echo "startup: no main window after 10 s" >&2
      exit 1
    fi
  done
  shown=$(($(now_ms) - start))
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=
  # The first run fills the font and file caches and is not counted.
  if ((run > 0)); then
    times+=("$shown")
    echo "run $run: main window visible after $shown ms"
  fi
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END {
  print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "median: $median ms (target <= 300 ms): $( ((median <= 300)) && echo met || echo MISSED)"
