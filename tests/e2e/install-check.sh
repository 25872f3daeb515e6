#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch DESTDIR and checks that a desktop would find a complete,
# valid program there: both executables, the menu entry, the icons, the AppStream record, the
# manual pages (the markup's too), the mail module in the programs' private folder; and nothing
# else, settings least of all: each user's own are made at run time.
# Usage: install-check.sh BUILD_DIR [PREFIX BINDIR DATADIR MANDIR LIBDIR]
#          the folders default to those BUILD_DIR was configured with
#        install-check.sh --generator GENERATOR BUILD_DIR
#          first configures BUILD_DIR from the default preset with that CMake generator and
#          builds what is installed, so that installing is checked from either generator's build
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)

if [ "${1:-}" = --generator ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --generator GENERATOR BUILD_DIR" >&2; exit 2; }
  generator=$2
  build=$(realpath -m "$3")
  mkdir -p "$build/settings"
  (cd "$source" && cmake --preset default -B "$build" -G "$generator" -DBUILD_TESTING=OFF \
    -DZAZOVUVIVI_SETTINGS_DIR="$build/settings") >/dev/null
  cmake --build "$build" -j"$(nproc)" --target zazovuvivi zazovuvivi-render zv_mail zv_icon_png >/dev/null
  set -- "$build"
fi
build=$1
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
# GNUInstallDirs leaves the data and manual folders empty in the cache until set: then they are
# below the data root.
prefix=${2:-$(cache CMAKE_INSTALL_PREFIX)} bindir=${3:-$(cache CMAKE_INSTALL_BINDIR)}
datadir=${4:-$(cache CMAKE_INSTALL_DATADIR)} mandir=${5:-$(cache CMAKE_INSTALL_MANDIR)}
libdir=${6:-$(cache CMAKE_INSTALL_LIBDIR)}
datadir=${datadir:-$(cache CMAKE_INSTALL_DATAROOTDIR)} mandir=${mandir:-$(cache CMAKE_INSTALL_DATAROOTDIR)/man}

dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# GNUInstallDirs gives relative folders under the prefix; an absolute one stands for itself.
under() { case $1 in /*) echo "$dest$1" ;; *) echo "$dest$prefix/$1" ;; esac; }

DESTDIR=$dest cmake --install "$build" >/dev/null

bin=$(under "$bindir")
share=$(under "$datadir")
man=$(under "$mandir")

# GMime comes only with the mail module, which the programs find through their run path: one
# folder, named from their own, the private one as installed and its twin in the build tree as
# built. Installing copies them as they are: a relink there is what Ninja refuses, and an edit in
# place comes with empty entries, which have the loader look for every library in the folder a
# program was started in.
case $libdir in /*) private=$libdir/zazovuvivi ;; *) private=$prefix/$libdir/zazovuvivi ;; esac
[ -f "$dest$private/zazovuvivi-mail.so" ] || fail "$dest$private/zazovuvivi-mail.so missing"
runpath() { readelf -d "$1" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p'; }
# resolved FOLDER RUNPATH [ROOT]: the one folder RUNPATH names for a program in FOLDER, as the
# loader finds it; an absolute one under ROOT.
resolved() {
  # shellcheck disable=SC2016 # $ORIGIN is the loader's token, not the shell's
  case $2 in
    *:*) echo "(more than one folder)" ;;
    '$ORIGIN'/* | '${ORIGIN}'/*) realpath -m "$1/${2#*/}" ;;
    /*) realpath -m "${3:-}$2" ;;
    *) echo "(relative to the current folder)" ;;
  esac
}
for exe in zazovuvivi zazovuvivi-render; do
  built=$build/cli/$exe
  [ "$exe" != zazovuvivi ] || built=$build/app/$exe
  runpath=$(runpath "$built")
  folder=$(resolved "${built%/*}" "$runpath")
  if [[ ":$runpath:" == *::* ]]; then
    fail "$built's run path '$runpath' has an empty entry, the current folder"
  elif [ ! -f "$folder/zazovuvivi-mail.so" ]; then
    fail "$built's run path '$runpath' is $folder, which holds no mail module"
  fi
  if [ -x "$bin/$exe" ]; then
    runpath=$(runpath "$bin/$exe")
    [ "$(resolved "$bin" "$runpath" "$dest")" = "$(realpath -m "$dest$private")" ] ||
      fail "$exe's run path is '$runpath', not $private"
    cmp -s "$built" "$bin/$exe" || fail "$exe was changed on installing"
    readelf -d "$bin/$exe" | grep -E 'NEEDED.*(gmime|gobject|gio)' &&
      fail "$exe links GMime's libraries itself"
  else
    fail "$bin/$exe is not an installed executable"
  fi
done
# The installed renderer, where it was installed and with no help from the environment, finds its
# mail module and reads a saved message as the built one does.
message=$source/tests/reading/mail/quoted-printable.eml
if [ -x "$bin/zazovuvivi-render" ]; then
  expected=$(QT_QPA_PLATFORM=offscreen "$build/cli/zazovuvivi-render" -q --trace "$message" 2>&1) || true
  if ! shown=$(env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "$bin/zazovuvivi-render" -q \
    --trace "$message" 2>&1); then
    fail "the installed renderer cannot read a saved message: $shown"
  elif [ "$shown" != "$expected" ]; then
    fail "the installed renderer reads a saved message otherwise than the built one"
  fi
fi

desktop=$share/applications/zazovuvivi.desktop
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" | grep -v ': hint: ' | grep . && fail "desktop-file-validate: $desktop"
  grep -qx 'Exec=zazovuvivi %f' "$desktop" || fail "the desktop entry does not start zazovuvivi with a file"
  grep -qx 'MimeType=text/plain;message/rfc822;application/mbox;' "$desktop" ||
    fail "the desktop entry does not offer to open text files and saved messages"
  grep -qx 'Icon=zazovuvivi' "$desktop" || fail "the desktop entry does not name the zazovuvivi icon"
  grep -q '^Categories=.*Office;.*Printing;' "$desktop" || fail "the desktop entry is not in Office and Printing"
else
  fail "$desktop missing"
fi

png=$share/icons/hicolor/32x32/apps/zazovuvivi.png
svg=$share/icons/hicolor/scalable/apps/zazovuvivi.svg
[ -f "$svg" ] || fail "$svg missing"
if [ -f "$png" ]; then
  size=$(identify -format '%m %wx%h' "$png" 2>/dev/null || true)
  [ "$size" = "PNG 32x32" ] || fail "$png is '$size', not a 32x32 PNG"
else
  fail "$png missing"
fi

metainfo=$(find "$share/metainfo" -name '*.metainfo.xml' 2>/dev/null | head -n 1)
if [ -n "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli validate: $metainfo"
  # The record, the menu entry and the icon must fit together as an installed tree.
  appstreamcli validate-tree --no-net "$dest$prefix" >/dev/null ||
    fail "appstreamcli validate-tree: $(appstreamcli validate-tree --no-net "$dest$prefix" 2>&1)"
else
  fail "no AppStream metainfo file under $share/metainfo"
fi

for page in zazovuvivi.1 zazovuvivi-render.1 zazovuvivi-markup.5; do
  page=$man/man${page##*.}/$page
  if [ -f "$page" ]; then
    warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
  else
    fail "$page missing"
  fi
done

# Every folder installed holds something: no empty, shared settings folder.
empty=$(find "$dest" -mindepth 1 -type d -empty)
[ -z "$empty" ] || fail "installing made empty folders: $empty"

((failures == 0)) || exit 1
echo "install tree complete and valid under $dest$prefix (built with $(cache CMAKE_GENERATOR))"
