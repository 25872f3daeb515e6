#!/usr/bin/env bash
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

work=$(mktemp -d "${TMPDIR:-/tmp}/zv-startup.XXXXXX")
xvfb=
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display number of our own, well above the ones test runs and desktops use; ready once a
# client can ask it for its size.
for n in $(seq 150 199); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  # -noreset: the server would otherwise reset each time the last client goes, and refuse the
  # next run while it does.
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do
    DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1 && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$xvfb" 2>/dev/null && DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
    export DISPLAY=":$n"
    break
  fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=
done
[ -n "$xvfb" ] || { echo "startup: no Xvfb display could be started" >&2; exit 1; }
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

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
