#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks and the two programs with optimisation, then measures everything the
# performance targets name:
#   1. Google Benchmark (bench/zv_bench): interpreter and engine on the recorder in MB/s, long
#      unbroken words (with their complexity fit), the text-file reader, decoding saved
#      e-mails and UTF-8 text, PDF pages per second;
#   2. bench/compare.sh: zazovuvivi-render -o against texttopdf, enscript and paps, and
#      bench/renderer.sh: the sample PDF's size, start-up, a dozen real-sized reports one process
#      each and in one run, a 1.5 MB report, peak memory; bench/check.sh: the markup check of a
#      2 MB report against printing it;
#   3. bench/startup.sh: time until the window program's main window shows under Xvfb;
#   4. bench/memory.sh: peak memory of a 10 MB against a 100 MB report (a minute or two);
#   5. bench/mailbox.sh: listing and choosing from a 100 MB mailbox of 5,000 reports.
#
#   scripts/bench.sh            everything
#   scripts/bench.sh --quick    shorter benchmark runs, no memory run
#
# The build goes to build-bench/ (BUILD_DIR to change it); the benchmark figures are also kept
# as JSON in build-bench/bench-results.json. The tools are installed as scripts/test.sh installs
# them.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  *)
    echo "usage: $0 [--quick]" >&2
    exit 2
    ;;
esac

SETUP_PACKAGES_ONLY=1 scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build-bench}
mkdir -p "$BUILD_DIR/settings"
# The "bench" preset: optimised, the benchmarks on.
cmake --preset bench -B "$BUILD_DIR" \
  -DZAZOVUVIVI_SETTINGS_DIR="$(cd "$BUILD_DIR/settings" && pwd)" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target zv_bench zv-make-report zazovuvivi-render zazovuvivi >/dev/null

export QT_QPA_PLATFORM=offscreen
min_time=1
((quick)) && min_time=0.2

echo "== Google Benchmark"
"$BUILD_DIR/bench/zv_bench" --benchmark_min_time="$min_time" \
  --benchmark_out="$BUILD_DIR/bench-results.json" --benchmark_out_format=json 2>/dev/null

echo
echo "== zazovuvivi-render against other tools"
RUNS=${RUNS:-5} bench/compare.sh "$BUILD_DIR"

echo
echo "== zazovuvivi-render: PDF size, start-up, real-sized reports, many in one run, memory"
RUNS=${RUNS:-10} bench/renderer.sh "$BUILD_DIR"

echo
echo "== zazovuvivi-render --check against printing"
RUNS=${RUNS:-10} bench/check.sh "$BUILD_DIR"

echo
echo "== window program start-up"
bench/startup.sh "$BUILD_DIR"

echo
echo "== a 100 MB mailbox: list and choose"
bench/mailbox.sh "$BUILD_DIR"

if ((!quick)); then
  echo
  echo "== peak memory"
  bench/memory.sh "$BUILD_DIR"
fi
