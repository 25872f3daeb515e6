#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures: docs/main-window.png, the main window under a private Xvfb display
# with the sample report's path typed in, and docs/sample-page.png, the first page of the sample
# report as the renderer prints it. Installs the tools as scripts/test.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
SETUP_PACKAGES_ONLY=1 scripts/setup.sh
source tests/e2e/lib.sh

mkdir -p docs
build_programs

# The printed page: the renderer's PDF at 60 dots per inch.
pdf=$(mktemp --suffix=.pdf)
trap 'rm -f "$pdf"; stop_display' EXIT
"$RENDER" -q -o "$pdf" examples/sample-report.txt
pdftoppm -r 60 -png -f 1 -l 1 -singlefile "$pdf" docs/sample-page

# The main window, framed by the window manager, as a person sees it before pressing "Process".
start_display
start_app
set_path examples/sample-report.txt
xdotool mousemove 0 0
sleep 0.5
import -window "$MAIN" -frame docs/main-window.png
echo "screenshots: docs/main-window.png docs/sample-page.png"
