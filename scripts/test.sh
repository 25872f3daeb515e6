#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs, builds, starts what the tests
# need and runs every level. Exits non-zero on the first failing level.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh -DZAZOVUVIVI_WERROR=ON

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300

# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
if [ "${SKIP_SANITIZERS:-0}" != 1 ]; then
  BUILD_DIR=build-asan BUILD_TYPE=Debug scripts/setup.sh -DZAZOVUVIVI_SANITIZE=ON -DZAZOVUVIVI_WERROR=ON
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 600
fi
