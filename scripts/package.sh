#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package into dist/ on a Debian 12 machine (as root, or a user with sudo):
# installs the build dependencies named in debian/control (and build-essential), then builds
# in a copy of the tree under build-deb/, so the checkout gains nothing but dist/.
#   scripts/package.sh          JOBS=N to build with N jobs (default: every core);
#                               DEB_BUILD_OPTIONS=nocheck leaves out the unit tests of the build
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

say() { echo "package: $*" >&2; }
install_missing package dpkg-dev
if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  say "installing the build dependencies"
  apt_get update -q
  apt_get build-dep -y -q --no-install-recommends ./
fi

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
work=$PWD/build-deb
src=$work/zazovuvivi-$version
rm -rf "$work"
mkdir -p "$src" dist

# The files of the checkout as they stand, committed or not, without anything git ignores.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$src"
else
  tar --exclude='./build*' --exclude=./dist --exclude=./out --exclude=./.git -cf - . |
    tar -xf - -C "$src"
fi

# debhelper gives the build a home of its own; a compiler cache set up for this user still counts.
if [[ "${CMAKE_CXX_COMPILER_LAUNCHER:-}" == *ccache* ]] && command -v ccache >/dev/null; then
  CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
  export CCACHE_DIR
fi

log=$work/build.log
say "building zazovuvivi $version for $arch (log: $log)"
if ! (cd "$src" && dpkg-buildpackage -us -uc -b -j"${JOBS:-$(nproc)}") >"$log" 2>&1; then
  tail -n 80 "$log" >&2
  say "the package build failed; the whole log is $log"
  exit 1
fi

rm -f dist/zazovuvivi_* dist/zazovuvivi-dbgsym_*
cp "$work"/zazovuvivi*_"${version}"_*.deb "$work"/zazovuvivi_"${version}"_"$arch".buildinfo \
  "$work"/zazovuvivi_"${version}"_"$arch".changes dist/
say "built $(cd dist && echo zazovuvivi*_"${version}"_*.deb)"
echo "$PWD/dist/zazovuvivi_${version}_${arch}.deb"
