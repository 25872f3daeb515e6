#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user meets it: builds it with scripts/package.sh, holds it to lintian
# (no error, no warning), installs it with apt-get, uses what it installed (the renderer prints
# the sample, the menu entry and AppStream record validate, the manual page is found, the window
# program keeps its settings in the user's own configuration folder), removes it again and checks
# that nothing of it is left under /usr. Needs root (or sudo) and the packages scripts/test.sh installs.
#   tests/package/check.sh       PACKAGE_SKIP_BUILD=1 checks the .deb already in dist/
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e/lib.sh

say() { echo "package check: $*" >&2; }
failures=0
fail() { echo "    FAIL: $*" >&2; failures=$((failures + 1)); }
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive

if [ "${PACKAGE_SKIP_BUILD:-0}" != 1 ]; then
  timeout "${PACKAGE_TIMEOUT:-2400}" scripts/package.sh >/dev/null
fi
version=$(dpkg-parsechangelog -S Version)
deb=dist/zazovuvivi_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).deb
[ -f "$deb" ] || { say "$deb is missing"; exit 1; }

say "lintian $deb"
lintian_ok=1
lintian --fail-on error,warning --display-info "$deb" >"dist/lintian.log" 2>&1 || lintian_ok=0
grep -v 'running with root privileges' dist/lintian.log >&2 || true
((lintian_ok)) || fail "lintian reports errors or warnings (dist/lintian.log)"

work=$(mktemp -d /tmp/zv-package.XXXXXX)
chmod 0755 "$work"
before=$work/usr-before
after=$work/usr-after
installed=0
cleanup() {
  set +e
  if ((installed)); then "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 purge -y -q zazovuvivi >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

find /usr -xdev | sort >"$before"
say "apt-get install ./$deb"
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "./$deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; say "apt-get install failed"; exit 1; }
installed=1
dpkg-query -L zazovuvivi | sort >"$work/package-files"

# The package's version is the program's own.
shown=$(env -u DISPLAY /usr/bin/zazovuvivi-render --version 2>&1 || true)
[ "$shown" = "zazovuvivi-render $version" ] ||
  fail "the package is version $version, the installed renderer says '$shown'"

# The renderer, from its installed place, prints the installed sample without any display.
sample=/usr/share/doc/zazovuvivi/examples/sample-report.txt
if [ -f "$sample" ]; then
  if env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" /usr/bin/zazovuvivi-render -q -o "$work/sample.pdf" "$sample"; then
    pages=$(pdfinfo "$work/sample.pdf" | awk '/^Pages:/ { print $2 }')
    [ "${pages:-0}" -ge 1 ] || fail "the sample's PDF has no pages"
    pdftotext "$work/sample.pdf" - | grep -q "THE SHATTERED ISLES OF VERROWMERE" ||
      fail "the sample's PDF does not hold its first heading"
    # A game master's check of the same report finds nothing.
    env -u DISPLAY HOME="$work" /usr/bin/zazovuvivi-render -q --check "$sample" ||
      fail "zazovuvivi-render --check finds something in $sample"
  else
    fail "zazovuvivi-render did not print $sample"
  fi
else
  fail "$sample is not installed"
fi

desktop=/usr/share/applications/zazovuvivi.desktop
out=$(desktop-file-validate "$desktop" 2>&1 | grep -v ': hint: ' || true)
[ -z "$out" ] || fail "desktop-file-validate $desktop: $out"
# The validator accepts any TryExec, yet a menu hides the entry when it names no program.
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
tryexec=$(sed -n 's/^TryExec=//p' "$desktop")
for p in "$program" ${tryexec:+"$tryexec"}; do
  [ "$(command -v "$p")" = /usr/bin/zazovuvivi ] || fail "the menu entry's '$p' is not the installed program"
done
metainfo=/usr/share/metainfo/org.zazovuvivi.zazovuvivi.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli validate $metainfo: $(cat "$work/appstream.log")"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
  fail "the AppStream record does not name GPL-3.0-or-later"

# A minimal image may tell dpkg to leave manual pages out; then the package's own list decides.
if grep -qs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  say "dpkg here leaves out /usr/share/man, so only the package's contents are checked for the pages"
  for page in man1/zazovuvivi-render.1 man5/zazovuvivi-markup.5; do
    dpkg-deb -c "$deb" | grep -q "usr/share/man/$page.gz" || fail "the package holds no $page"
  done
else
  for page in zazovuvivi-render.1 zazovuvivi.1 zazovuvivi-markup.5; do
    section=${page##*.} name=${page%.*}
    where=$(man -w "$section" "$name" 2>/dev/null || true)
    [ "$where" = "/usr/share/man/man$section/$page.gz" ] || fail "man -w $section $name gives '$where'"
    MANWIDTH=80 man "$section" "$name" 2>/dev/null | grep -q "^NAME" || fail "man $section $name shows no page"
  done
fi

# The installed window program, started by a user and closed, writes its settings into that
# user's configuration folder: $XDG_CONFIG_HOME/zazovuvivi, or ~/.config/zazovuvivi without it.
settings_case() {
  local how=$1 home=$work/home-$1 folder
  # Without set +e, a killed program's status would end stop_display before Xvfb goes.
  trap 'set +e; stop_display' EXIT
  mkdir -p "$home"
  start_display
  if [ "$how" = xdg ]; then
    folder=$XDG_CONFIG_HOME/zazovuvivi
  else
    unset XDG_CONFIG_HOME
    folder=$home/.config/zazovuvivi
  fi
  export HOME=$home APP=/usr/bin/zazovuvivi SETTINGS_DIR=$folder KEEP_SETTINGS=1
  start_app
  set_path "$sample"
  close_main_window
  wait_app_exit || die "the program did not end after Alt+F4; windows open:$(xdotool search \
    --onlyvisible --name . getwindowname %@ 2>/dev/null | sort -u | tr '\n' '|')"
  local ini=$folder/KRB-PlayByMail.INI
  [ -f "$ini" ] || die "no settings file at $ini; the program left: $(cd "$home" && find . -type f)"
  grep -qx "PrevFilename=$sample" <(tr -d '\r' <"$ini") ||
    die "$ini does not hold the path typed in: $(cat "$ini")"
  [ "$(stat -c %a "$folder")" = 700 ] || die "$folder has mode $(stat -c %a "$folder"), not 700"
}
(settings_case xdg) || fail "the window program's settings with XDG_CONFIG_HOME set"
(settings_case home) || fail "the window program's settings without XDG_CONFIG_HOME"

say "apt-get remove zazovuvivi"
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 remove -y -q zazovuvivi >/dev/null
installed=0
find /usr -xdev | sort >"$after"
# Whatever is new under /usr and belongs to no installed package (dependencies apt added stay).
comm -13 "$before" "$after" >"$work/new"
left=$(while IFS= read -r path; do
  dpkg -S "$path" >/dev/null 2>&1 || echo "$path"
done <"$work/new")
[ -z "$left" ] || fail "apt-get remove left behind: $left"
while IFS= read -r path; do
  [ -d "$path" ] && continue
  [ -e "$path" ] && fail "apt-get remove left $path"
done <"$work/package-files"
status=$(dpkg-query -W -f='${db:Status-Status}' zazovuvivi 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] || fail "dpkg still lists zazovuvivi as $status"

((failures == 0)) || { say "$failures failures"; exit 1; }
say "$deb builds, is lintian-clean, installs, works, validates and removes cleanly"
