#!/usr/bin/env bash
# Four build trees, three with Ninja and one with Makefiles, write the same folder at the same
# time, from an empty folder and over stale files: every build succeeds, every file ends as the
# programs write it, and a reader never sees a file that is not complete. (Three trees of one
# generator keep in step closely enough that writers sharing one temporary name would collide.)
# Stale temporary files under the fixed names of earlier versions, links to a file elsewhere,
# are neither followed nor removed.
#   concurrency_test.sh <work folder>
# Environment: CMAKE, KORRIN_SOURCE_DIR, KORRIN_BUILD_DIR, KORRIN_VERSION, BRENWICK, TALVORN.
set -u
. "$(dirname "$0")/../support/script_checks.sh"
. "$(dirname "$0")/package_checks.sh"
start_package_test "$1"
shared=$work/shared
trees=(ninja_1 ninja_2 ninja_3 make)
for tree in "${trees[@]}"; do
  generator=Ninja
  [ "$tree" != make ] || generator="Unix Makefiles"
  configure "$work/$tree" "$prefix" "-DSCALER_DIR=$shared"
done
build "$work/ninja_1"
make_reference "$shared" "$work/reference"

echo "kept as it is" >"$work/victim"
for file in "${scaler_files[@]}"; do ln -s "$work/victim" "$shared/$file.tmp"; done

# reader: reads every file again and again until told to stop; a file that is there must be
# whole: as the programs write it, or as it was before the round (the round may have removed it).
reader() {
  local file
  while [ ! -e "$work/stop" ]; do
    for file in "${scaler_files[@]}"; do
      if cp "$shared/$file" "$work/read" 2>/dev/null && ! cmp -s "$work/read" "$work/reference/$file" &&
          ! cmp -s "$work/read" "$work/before/$file"; then
        echo "$file" >>"$work/torn"
      fi
    done
    sleep 0.005
  done
}

rounds=2
for round in $(seq "$rounds"); do
  if ((round % 2)); then
    rm -f "${scaler_files[@]/#/$shared/}"
  else
    for file in "${scaler_files[@]}"; do echo "stale" >>"$shared/$file"; done
  fi
  rm -rf "$work/stop" "$work/before"
  mkdir "$work/before"
  cp "${scaler_files[@]/#/$shared/}" "$work/before/" 2>/dev/null
  reader &
  builds=()
  for tree in "${trees[@]}"; do
    "$CMAKE" --build "$work/$tree" -j 4 >"$work/$tree.log" 2>&1 &
    builds+=($!)
  done
  for index in "${!trees[@]}"; do
    wait "${builds[$index]}" || fail "round $round: the build of ${trees[$index]} failed: $(cat "$work/${trees[$index]}.log")"
  done
  touch "$work/stop"
  wait
  same_files "$work/reference" "$shared" "round $round"
done
[ ! -e "$work/torn" ] || fail "a reader saw incomplete files: $(sort -u "$work/torn" | tr '\n' ' ')"
no_temporaries "$shared" "after $rounds rounds"
[ "$(cat "$work/victim")" = "kept as it is" ] || fail "a stale temporary link was followed"
for file in "${scaler_files[@]}"; do
  [ -L "$shared/$file.tmp" ] || fail "the stale temporary link $file.tmp was removed"
done

finish "concurrent builds"
