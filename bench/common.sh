# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the comparison scripts share; sourced, not run, after setting NAME.

texttopdf=/usr/lib/cups/filter/texttopdf

# require_tools TOOL...: every one must be there before anything is measured.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || {
      echo "$NAME: $tool is missing (scripts/bench.sh installs the tools and builds)" >&2
      exit 1
    }
  done
}

# The run's work folder, removed at the end unless KEEP=1.
work=$(mktemp -d "${TMPDIR:-/tmp}/zv-$NAME.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
  echo "$NAME: work folder $work"
else
  trap 'rm -rf "$work"' EXIT
fi

# texttopdf as CUPS runs it for `lp file.txt`: it needs a character set to embed fonts at all,
# and a PPD for the paper.
export CHARSET=utf-8
export PPD=${PPD:-/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd}
[ -r "$PPD" ] || unset PPD
