#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Gives every source file of the tree its licence line, SPDX-License-Identifier: GPL-3.0-or-later,
# in the comment form of its kind, after any line that has to stay first (#!, <?xml, '\"); an
# AppStream record gets the licence of its metadata.
#   scripts/spdx.sh            adds the line where it is missing and names each file it changed
#   scripts/spdx.sh --check    names each source file without it; exits 1 if there is one
# Data whose bytes matter (fuzz corpora, the sample report, pictures, RTF documents, test
# fixtures) is left alone, and so is a file of a kind this script does not know, with a note.
set -euo pipefail
cd "$(dirname "$0")/.."

ID='SPDX-License-Identifier: GPL-3.0-or-later'
check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac

# Prints the comment form for a file ("//", "#", ".\\\"", "<!--"), or "data", or "unknown".
kind_of() {
  local f=$1 name=${1##*/}
  case $f in
    .git/* | .ci/* | fuzz/corpus/* | examples/* | */corpus/* | */fixtures/* | */testdata/*) echo data; return ;;
    LICENSE | debian/changelog | debian/copyright | debian/source/format) echo data; return ;;
    debian/*.examples | debian/*.docs | debian/*.install | debian/*.manpages | debian/*.links) echo data; return ;;
  esac
  case $name in
    *.png | *.jpg | *.jpeg | *.gif | *.ico | *.pdf | *.ps | *.ttf | *.otf | *.rtf) echo data ;;
    *.json | *.eml | *.mbox | *.ini | *.INI | *.patch | *.diff | *.trace) echo data ;;
    *.cpp | *.cc | *.cxx | *.c | *.h | *.hpp | *.hh) echo // ;;
    CMakeLists.txt | *.cmake | *.sh | *.bash | *.py | *.pl | *.mk | Makefile) echo '#' ;;
    *.yml | *.yaml | *.toml | *.conf | *.cfg | *.desktop | *.lintian-overrides) echo '#' ;;
    .gitignore | .gitattributes | .clang-format | .clang-tidy | .editorconfig) echo '#' ;;
    rules | control) [[ $f == debian/* ]] && echo '#' || echo unknown ;;
    *.[1-9]) echo '.\"' ;;
    *.xml | *.svg | *.qrc | *.ui | *.html | *.md) echo '<!--' ;;
    *.txt) echo data ;;
    *)
      if [ "$(head -c 2 "$f")" = '#!' ]; then echo '#'; else echo unknown; fi
      ;;
  esac
}

# The line itself, in any comment form, among the first lines; not a mention of it in a text.
has_line() { head -n 10 "$1" | grep -Eq '^[^[:alnum:]]*SPDX-License-Identifier: [[:alnum:]]'; }

# Inserts the line, keeping the file's own inode and mode. An AppStream record's data is under
# the licence it names itself, not the program's.
add_line() {
  local f=$1 form=$2 id=$ID line keep=0 first tmp meta
  case $f in
    *.metainfo.xml | *.appdata.xml)
      meta=$(sed -n 's:.*<metadata_license>\(.*\)</metadata_license>.*:\1:p' "$f" | head -n 1)
      [ -z "$meta" ] || id="SPDX-License-Identifier: $meta"
      ;;
  esac
  case $form in
    '<!--') line="<!-- $id -->" ;;
    *) line="$form $id" ;;
  esac
  IFS= read -r first <"$f" || true
  case $form:$first in
    '#:#!'* | '<!--:<?xml'* | ".\\\":'\\\""*) keep=1 ;;
  esac
  tmp=$(mktemp)
  { head -n "$keep" "$f"; printf '%s\n' "$line"; tail -n "+$((keep + 1))" "$f"; } >"$tmp"
  cat "$tmp" >"$f"
  rm -f "$tmp"
}

list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard
  else
    find . -path ./.git -prune -o -path './build*' -prune -o -path ./dist -prune -o -type f -printf '%P\0'
  fi
}

# All in one function, so that bash has read the whole of it before this very file changes.
main() {
  lacking=0
  while IFS= read -r -d '' f; do
    [ -f "$f" ] && [ -s "$f" ] || continue
    form=$(kind_of "$f")
    case $form in
      data) continue ;;
      unknown)
        echo "spdx: no comment form known for $f; left alone (add its kind to $0)" >&2
        continue
        ;;
    esac
    has_line "$f" && continue
    if ((check)); then
      echo "$f"
      lacking=$((lacking + 1))
    else
      add_line "$f" "$form"
      echo "spdx: $f"
    fi
  done < <(list_files)

  if ((check && lacking)); then
    echo "spdx: $lacking source files lack the line \"$ID\"; scripts/spdx.sh adds it" >&2
    exit 1
  fi
}
main "$@"; exit $?
