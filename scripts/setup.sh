#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages debian/control names, then configures and builds into build/.
#   scripts/setup.sh [CMAKE-ARG...]              every package the tests and the scripts use;
#                                                builds everything, the tests included
#   scripts/setup.sh --programs [CMAKE-ARG...]   only what building and running the two programs
#                                                needs; builds only those two
# The configuration is a preset of CMakePresets.json, the one a developer builds with by hand:
# PRESET=NAME picks another than "default", into build-NAME/. BUILD_DIR=DIR builds elsewhere and
# BUILD_TYPE=TYPE sets the build type instead of the preset's. SETUP_PACKAGES_ONLY=1 installs and
# does nothing else. Safe to run again: installed packages are left alone and the build is
# incremental.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

programs=0
if [ "${1:-}" = --programs ]; then
  programs=1
  shift
fi

if ((programs)); then
  install_for setup nocheck
else
  install_for setup pkg.zazovuvivi.suite
fi

[ "${SETUP_PACKAGES_ONLY:-0}" = 1 ] && exit 0

# "Courier New" must resolve to the metric-compatible Liberation Mono, or every width changes.
if ! fc-match "Courier New" | grep -q "Liberation Mono"; then
  echo "setup: fontconfig does not map Courier New to Liberation Mono" >&2
  exit 1
fi

PRESET=${PRESET:-default}
if [ -z "${BUILD_DIR:-}" ]; then
  BUILD_DIR=build
  [ "$PRESET" = default ] || BUILD_DIR=build-$PRESET
fi
args=(--preset "$PRESET" -B "$BUILD_DIR")
[ -z "${BUILD_TYPE:-}" ] || args+=(-DCMAKE_BUILD_TYPE="$BUILD_TYPE")
targets=()
if ((programs)); then
  # Without the test packages the tests cannot even be configured; a tree the test script set up
  # keeps its tests.
  grep -qs '^BUILD_TESTING:BOOL=ON' "$BUILD_DIR/CMakeCache.txt" || args+=(-DBUILD_TESTING=OFF)
  targets=(--target zazovuvivi zazovuvivi-render)
else
  args+=(-DBUILD_TESTING=ON)
fi
# Until the program is installed, its settings file lives inside the build tree, wherever that is.
mkdir -p "$BUILD_DIR/settings"
settings=$(cd "$BUILD_DIR/settings" && pwd)
cmake "${args[@]}" -DZAZOVUVIVI_SETTINGS_DIR="$settings" "$@" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"
