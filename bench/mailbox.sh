#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A 100 MB mailbox of 5,000 reports: the time and peak memory (GNU time %M) of listing its
# messages (zazovuvivi-render --list) and of printing the one chosen by default, the last; both
# should stay under 2 s and 100 MB.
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
