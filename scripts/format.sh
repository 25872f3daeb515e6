#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Applies the repository's .clang-format to every C++ file git knows of.
#   scripts/format.sh           rewrites the files in place
#   scripts/format.sh --check   changes nothing; lists each file that differs and fails if any does
set -euo pipefail
cd "$(dirname "$0")/.."

mode=apply
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  *)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac

clang_format=${CLANG_FORMAT:-clang-format}
command -v "$clang_format" >/dev/null || { echo "format: $clang_format is missing" >&2; exit 1; }

files=()
while IFS= read -r -d '' f; do
  [ -f "$f" ] && files+=("$f")  # a file deleted but not yet committed is still listed
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
((${#files[@]})) || exit 0

if [ "$mode" = apply ]; then
  "$clang_format" -i "${files[@]}"
  exit 0
fi

different=()
for f in "${files[@]}"; do
  "$clang_format" "$f" | cmp -s - "$f" || different+=("$f")
done
if ((${#different[@]})); then
  echo "format: these files differ from .clang-format (scripts/format.sh fixes them):" >&2
  printf '  %s\n' "${different[@]}" >&2
  exit 1
fi
