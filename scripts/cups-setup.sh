#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes sure a real CUPS scheduler runs here with a PDF queue as the default destination, for the
# end-to-end tests. Safe to run again. Installs nothing (scripts/test.sh does); needs root.
#
# Prints two lines for the caller to eval:
#   ZV_QUEUE=<queue name>
#   ZV_PDF_DIR=<folder where the queue writes its PDF files, named job_<id>-<title>.pdf>
set -euo pipefail

QUEUE=${ZV_QUEUE:-zazovuvivi-pdf}
PDF_DIR=${ZV_PDF_DIR:-/var/spool/cups-pdf/zazovuvivi}

say() { echo "cups-setup: $*" >&2; }

if [ "$(id -u)" -ne 0 ]; then
  say "must run as root (it starts cupsd and adds a queue)"
  exit 1
fi
for tool in cupsd lpadmin lpstat cupsenable cupsaccept; do
  command -v "$tool" >/dev/null || PATH=$PATH:/usr/sbin
  command -v "$tool" >/dev/null || { say "$tool is missing (scripts/test.sh installs it)"; exit 1; }
done
if [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
  say "the cups-pdf backend is missing (package printer-driver-cups-pdf)"
  exit 1
fi

# There is no service manager in CI: start the scheduler directly; it detaches by itself.
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  mkdir -p /run/cups /var/spool/cups /var/cache/cups
  cupsd
  for _ in $(seq 1 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.1
  done
  lpstat -r 2>/dev/null | grep -q "is running" || { say "cupsd did not come up"; exit 1; }
fi

# cups-pdf reads /etc/cups/cups-pdf-<name>.conf for a device URI cups-pdf:/<name>, so this queue
# gets a known output folder without touching the machine's own cups-pdf set-up. Label 1 puts the
# job id in front of each file name, so a test finds its own job's file.
mkdir -p "$PDF_DIR"
chmod 0755 "$PDF_DIR"
conf=/etc/cups/cups-pdf-$QUEUE.conf
cat >"$conf.new" <<EOF
Out $PDF_DIR
AnonDirName $PDF_DIR
Label 1
EOF
mv "$conf.new" "$conf"

ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_opt\.ppd/ {print $1; exit}')
[ -n "$ppd" ] || ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF/ {print $1; exit}')
[ -n "$ppd" ] || { say "no cups-pdf PPD listed by lpinfo -m"; exit 1; }

# CUPS 2.4 warns that PPD drivers are deprecated; cups-pdf has no other kind yet.
lpadmin -p "$QUEUE" -E -v "cups-pdf:/$QUEUE" -m "$ppd" -D "PDF files in $PDF_DIR" 2>&1 |
  { grep -v 'Printer drivers are deprecated' || true; } >&2
# cups-pdf takes PostScript. Ghostscript, the default PDF-to-PostScript step, turns embedded
# TrueType subsets into fonts without a Unicode map, so the queue's PDF would hold unreadable
# text; poppler's cairo renderer keeps it readable.
lpadmin -p "$QUEUE" -o pdftops-renderer-default=pdftocairo
lpadmin -d "$QUEUE"
cupsenable "$QUEUE"
cupsaccept "$QUEUE"

lpstat -p "$QUEUE" 2>/dev/null | grep -q "enabled" || { say "queue $QUEUE is not enabled"; exit 1; }
[ "$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')" = "$QUEUE" ] ||
  { say "queue $QUEUE is not the default"; exit 1; }

echo "ZV_QUEUE=$QUEUE"
echo "ZV_PDF_DIR=$PDF_DIR"
