#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package the project uses, then configures and builds into build/.
# Safe to run again: installed packages are left alone and the build is incremental.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

PACKAGES=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins libgl-dev
  libcups2-dev cups cups-client cups-bsd printer-driver-cups-pdf zlib1g-dev qpdf libgmime-3.0-dev libpoppler-qt6-dev
  fonts-liberation2 fontconfig libfontconfig-dev libfreetype-dev libharfbuzz-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  debhelper devscripts lintian fakeroot
  xvfb xauth xdotool x11-utils xclip openbox wmctrl tesseract-ocr tesseract-ocr-eng imagemagick librsvg2-bin
  poppler-utils appstream desktop-file-utils groff-base man-db
  enscript paps cups-filters hyperfine time jq clang-format
)

install_missing setup "${PACKAGES[@]}"

# SETUP_PACKAGES_ONLY=1: the packages and nothing else, for checks that run before any build.
[ "${SETUP_PACKAGES_ONLY:-0}" = 1 ] && exit 0

# "Courier New" must resolve to the metric-compatible Liberation Mono, or every width changes.
if ! fc-match "Courier New" | grep -q "Liberation Mono"; then
  echo "setup: fontconfig does not map Courier New to Liberation Mono" >&2
  exit 1
fi

BUILD_DIR=${BUILD_DIR:-build}
# Until the program is installed, its settings file lives inside the build tree.
mkdir -p "$BUILD_DIR/settings"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DZAZOVUVIVI_SETTINGS_DIR="$PWD/$BUILD_DIR/settings" "$@" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
