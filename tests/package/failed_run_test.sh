#!/usr/bin/env bash
# A generator run that fails must fail the consumer's build with the generator's message and
# leave the files of the last good run as they were; the next good run replaces them.
#   failed_run_test.sh <work folder>
# Environment: CMAKE, KORRIN_SOURCE_DIR, KORRIN_BUILD_DIR.
set -u
work=$1
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/../support/script_checks.sh"
configure() {
  step "$CMAKE" -S "$KORRIN_SOURCE_DIR/tests/package/consumer" -B "$1" -G Ninja "-DCMAKE_PREFIX_PATH=$prefix" "${@:2}"
}

prefix=$work/prefix
step "$CMAKE" --install "$KORRIN_BUILD_DIR" --prefix "$prefix"
brenwick=$prefix/bin/brenwick
cp -p "$brenwick" "$work/brenwick.good"

# An output folder that cannot be made, even by root: its parent is a regular file.
touch "$work/not_a_folder"
configure "$work/unwritable" "-DSCALER_DIR=$work/not_a_folder/scalers"
if "$CMAKE" --build "$work/unwritable" >"$work/unwritable.log" 2>&1; then
  fail "the build into $work/not_a_folder/scalers succeeded"
fi
grep -q "not_a_folder/scalers" "$work/unwritable.log" ||
  fail "the failed build does not name the folder: $(cat "$work/unwritable.log")"

# Generators that fail over the files of a good run: one that writes part of a file and exits
# 1 with a message, and one that is killed by a signal.
build=$work/build
scalers=$build/scalers
configure "$build"
step "$CMAKE" --build "$build"
mkdir "$work/good"
cp -p "$scalers"/* "$work/good/"

cases=(
  'exits 1|echo "__scale002:"; echo "brenwick: write error: No space left on device" >&2; exit 1|brenwick: write error: No space left on device'
  'is killed|echo "__scale002:"; kill -KILL $$|'
)
for case in "${cases[@]}"; do
  IFS='|' read -r name body message <<<"$case"
  printf '#!/bin/sh\n%s\n' "$body" >"$brenwick"
  chmod +x "$brenwick"
  if "$CMAKE" --build "$build" >"$work/failed.log" 2>&1; then
    fail "the build succeeded with a generator that $name"
  fi
  [ -z "$message" ] || grep -qF "$message" "$work/failed.log" || fail "a generator that $name: the build log lacks '$message': $(cat "$work/failed.log")"
  for file in "$work/good"/*; do
    cmp -s "$file" "$scalers/$(basename "$file")" || fail "a generator that $name changed $(basename "$file")"
  done
  leftovers=$(find "$scalers" -name '*.tmp')
  [ -z "$leftovers" ] || fail "a generator that $name left $leftovers"
done

# The good program again: the next build writes the file anew, as the program writes it.
cp "$work/brenwick.good" "$brenwick"
touch "$brenwick"
"$CMAKE" --build "$build" >"$work/recovered.log" 2>&1 || fail "the build with the good generator failed: $(cat "$work/recovered.log")"
grep -q 'Generating opaque_scalers.c' "$work/recovered.log" || fail "the good generator did not rerun"
cmp -s "$work/good/opaque_scalers.c" "$scalers/opaque_scalers.c" || fail "the regenerated opaque_scalers.c differs"

finish "failed runs"
