#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# each for a bounded time, starting from its checked-in corpus and the test fixtures that seed it.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     SECONDS per target, default $FUZZ_SECONDS or 60
# New inputs that widen coverage go to $BUILD_DIR/fuzz-corpus/<target>, never into the tree. A
# crash, a hang or a leak fails the run; the input that caused it is kept as
# $BUILD_DIR/fuzz-artifacts/<target>/crash-* (or timeout-*, leak-*), to be copied into
# fuzz/corpus/<target>/ with a name that says what it found, so the corpus test replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${1:-${FUZZ_SECONDS:-60}}
shift || true
TARGETS=("$@")
((${#TARGETS[@]})) || TARGETS=(report report_number ini_file rtf_reader report_decoder text_file font_match_cache)
BUILD_DIR=${BUILD_DIR:-build-libfuzzer}
SETUP_PACKAGES_ONLY=1 scripts/setup.sh

# The "libfuzzer" preset: clang, libFuzzer, both sanitizers, no tests.
cmake --preset libfuzzer -B "$BUILD_DIR" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target "${TARGETS[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for target in "${TARGETS[@]}"; do
  work="$BUILD_DIR/fuzz-corpus/$target"
  artifacts="$BUILD_DIR/fuzz-artifacts/$target"
  mkdir -p "$work" "$artifacts"
  echo "fuzz: $target for ${SECONDS_EACH}s"
  log="$BUILD_DIR/fuzz-$target.log"
  # The test fixtures the build copied as this target's seeds, if it has any.
  seeds=()
  [ -d "$BUILD_DIR/fuzz/seeds/$target" ] && seeds=("$BUILD_DIR/fuzz/seeds/$target")
  # The reading step takes whole mailboxes; the other readers' inputs are small.
  max_len=65536
  [[ $target == report_decoder ]] && max_len=1048576
  if "$BUILD_DIR/fuzz/fuzz_$target" -max_total_time="$SECONDS_EACH" -timeout=10 \
      -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$target" "${seeds[@]}" >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" | sed "s/^/fuzz: $target: /"
  else
    tail -n 60 "$log"
    echo "fuzz: $target FAILED; the input is in $artifacts/" >&2
    failed+=("$target")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz: failures in ${failed[*]}" >&2
  exit 1
fi
