#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole test suite on a fresh Debian 12 machine: installs, builds, starts what the tests
# need and runs every level. Exits non-zero on the first failing level.
set -euo pipefail
cd "$(dirname "$0")/.."

# Formatting and licence lines first: they cost seconds and need no build.
SETUP_PACKAGES_ONLY=1 scripts/setup.sh
scripts/format.sh --check
# Every file names its copyright and licence, in the file or in .reuse/dep5; quiet when they
# all do, else the full list of those that don't.
reuse lint --quiet || reuse lint

# The benchmarks are built too, so they keep compiling; scripts/bench.sh runs them.
scripts/setup.sh -DZAZOVUVIVI_WERROR=ON -DZAZOVUVIVI_BENCH=ON

# A real CUPS scheduler with the PDF queue "zazovuvivi-pdf" as the default destination, for the
# print-queue tests and the end-to-end level. Starting it takes root, as CI has.
if [ "$(id -u)" -eq 0 ]; then
  scripts/cups-setup.sh >/dev/null
else
  echo "test: not root, so CUPS is not set up here: the print-queue tests will skip" >&2
fi

export QT_QPA_PLATFORM=offscreen
ctest --preset default -j"$(nproc)"

# Installing works from a build of either generator CMake offers: the install_tree test above
# installed build/, and here the installed programs are built once more with the other one.
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' build/CMakeCache.txt)
other=Ninja
[ "$generator" != Ninja ] || other="Unix Makefiles"
tests/e2e/install-check.sh --generator "$other" "build-install-${other// /-}"

# End to end: the window program under Xvfb, driven with xdotool, printing through CUPS.
tests/e2e/run.sh

# The Debian package: built (its build runs the unit tests once more), lintian-clean, installed,
# used, removed without a trace.
if [ "${SKIP_PACKAGE:-0}" != 1 ]; then
  tests/package/check.sh
fi

# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
if [ "${SKIP_SANITIZERS:-0}" != 1 ]; then
  # The asan test preset turns off LeakSanitizer's tracking of dynamic TLS
  # (intercept_tls_get_addr=0): on Debian 12 its tracer crashes at exit once a module with TLS
  # has been loaded in the process, as the mail and archive modules are by in-process runs.
  env -u BUILD_TYPE BUILD_DIR=build-asan PRESET=asan scripts/setup.sh -DZAZOVUVIVI_WERROR=ON
  ctest --preset asan -j"$(nproc)"
fi

# Each fuzz target for a bounded time with clang and libFuzzer, from its checked-in corpus (the
# corpora themselves already ran as tests above).
if [ "${SKIP_FUZZ:-0}" != 1 ]; then
  scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
fi
