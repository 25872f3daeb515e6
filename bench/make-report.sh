#!/usr/bin/env bash
# Writes a made-up turn report to standard output: the marker line, then about BYTES bytes of
# text, the same bytes on every run.
#   make-report.sh BYTES plain    running text, 70-character lines, no markup
#   make-report.sh BYTES markup   the same text with <L> at every line end, plus headings,
#                                 underlines, tab tables, boxes and page breaks
set -euo pipefail
if [ $# -ne 2 ] || ! [[ $1 =~ ^[0-9]+$ ]] || ! [[ $2 =~ ^(plain|markup)$ ]]; then
  echo "usage: $0 BYTES plain|markup" >&2
  exit 2
fi
LC_ALL=C awk -v limit="$1" -v kind="$2" 'BEGIN {
  n = split("fleet arrives at sector with three cruisers and two scouts orders were given " \
            "to hold the planet Vega IV until turn twelve; supplies (food metal) fell by 12% " \
            "while output rose 37 credits spent on ships crew morale: good.", w, " ")
  rich = kind == "markup"
  seed = 12345
  out = "Game report <STARTREP>\n"
  printf "%s", out
  size = 0
  for (line = 0; size < limit; line++) {
    s = ""
    if (rich) {
      if (line % 200 == 199) s = s "<P>"
      if (line % 40 == 0) s = s "<B>Sector report<C><L>"
      if (line % 40 == 1) s = s "<ST.5.20.40><T>ships<T>crew<T>cargo<L>"
      if (line % 40 == 2) s = s "<T>12<T>340<T>1200 t<L>"
      if (line % 40 == 3) s = s "<BX>+----------+<L>! Vega  IV !<L>+----------+<BC><L>"
      if (line % 40 == 4) s = s "<E><U>Orders<UC><C><L>"
    }
    t = ""
    while (length(t) < 70) {
      seed = (seed * 1103515245 + 12345) % 2147483648
      t = t w[int(seed / 65536) % n + 1] " "
    }
    s = s t
    if (rich) s = s "<L>"
    print s
    size += length(s) + 1
  }
}'
