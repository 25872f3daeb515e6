#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The main job: installs what the two programs need to build and run (no test tool), builds them
# (into build/, or BUILD_DIR, with the "default" preset or PRESET), then starts the window
# program on a machine with a display, or prints the bundled sample report to a PDF on one without.
set -euo pipefail
cd "$(dirname "$0")/.."

export BUILD_DIR=${BUILD_DIR:-build}
scripts/setup.sh --programs

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD_DIR/app/zazovuvivi"
fi
mkdir -p out
"$BUILD_DIR/cli/zazovuvivi-render" -o out/sample-report.pdf examples/sample-report.txt
echo "No display here: the sample report was printed to $PWD/out/sample-report.pdf"
