#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch DESTDIR and checks that a desktop would find a complete,
# valid program there: both executables, the menu entry, the icons, the AppStream record, the
# manual pages (the markup's too), the mail module in the programs' private folder; and nothing
# else, settings least of all: each user's own are made at run time.
# Usage: install-check.sh BUILD_DIR PREFIX BINDIR DATADIR MANDIR LIBDIR
set -euo pipefail
build=$1 prefix=$2 bindir=$3 datadir=$4 mandir=$5 libdir=$6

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

# GMime comes only with the mail module, which the programs find through their run path: the
# private folder as installed, never the build tree.
case $libdir in /*) private=$libdir/zazovuvivi ;; *) private=$prefix/$libdir/zazovuvivi ;; esac
[ -f "$dest$private/zazovuvivi-mail.so" ] || fail "$dest$private/zazovuvivi-mail.so missing"
for exe in zazovuvivi zazovuvivi-render; do
  if [ -x "$bin/$exe" ]; then
    runpath=$(readelf -d "$bin/$exe" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
    [ "$runpath" = "$private" ] || fail "$exe's run path is '$runpath', not $private"
    readelf -d "$bin/$exe" | grep -E 'NEEDED.*(gmime|gobject|gio)' &&
      fail "$exe links GMime's libraries itself"
  else
    fail "$bin/$exe is not an installed executable"
  fi
done
# Built, they name the build tree's module folder and nothing else: an empty entry would have the
# loader look for every library in the folder they were started in.
for built in "$build/app/zazovuvivi" "$build/cli/zazovuvivi-render"; do
  runpath=$(readelf -d "$built" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
  case ":$runpath:" in
    *::*) fail "$built's run path '$runpath' has an empty entry, the current folder" ;;
  esac
done

desktop=$share/applications/zazovuvivi.desktop
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" | grep -v ': hint: ' | grep . && fail "desktop-file-validate: $desktop"
  grep -qx 'Exec=zazovuvivi %f' "$desktop" || fail "the desktop entry does not start zazovuvivi with a file"
  grep -qx 'MimeType=text/plain;message/rfc822;' "$desktop" ||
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
echo "install tree complete and valid under $dest$prefix"
