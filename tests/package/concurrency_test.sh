#!/usr/bin/env bash
# Four build trees, three with Ninja and one with Makefiles, write the same folder at the same
# time, from an empty folder and over stale files: every build succeeds, every file ends as the
# programs write it, and a reader never sees a file that is not complete. (Three trees of one
# generator keep in step closely enough that writers sharing one temporary name would collide.)
# Stale temporary files under the fixed names of earlier versions, links to a file elsewhere,
# are neither followed nor removed. Two trees of two revisions of a program, writing one folder
# at once, leave that program's files of one revision.
#   concurrency_test.sh <work folder>
# Environment: CMAKE, KORRIN_SOURCE_DIR, KORRIN_BUILD_DIR, KORRIN_VERSION, BRENWICK, TALVORN.
set -u
. "$(dirname "$0")/../support/script_checks.sh"
. "$(dirname "$0")/package_checks.sh"
start_package_test "$1"
shared=$work/shared
# The Makefiles tree takes the programs from an install of its own, which the last part gives
# another revision of brenwick.
install_prefix "$work/prefix2"
trees=(ninja_1 ninja_2 ninja_3 make)
for tree in "${trees[@]}"; do
  if [ "$tree" = make ]; then
    generator="Unix Makefiles" configure "$work/$tree" "$work/prefix2" "-DSCALER_DIR=$shared"
  else
    configure "$work/$tree" "$prefix" "-DSCALER_DIR=$shared"
  fi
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

# Two trees whose brenwick writes two revisions, a Ninja and the Makefiles tree, into one folder at
# once, each round over the other's files: the opaque files then come from one revision, the .c
# and the .h alike. Each program waits for the other before it writes, so that both steps reach
# their comparisons together. In the second round the folder is held locked (flock, as a step
# holds it) while both run: both steps say that they wait for it, and nothing is written until
# it is free.
"$BRENWICK" >"$work/revision_1.out"
sed 's|^// Brenwick v[0-9.]*|// Brenwick v0.99|' "$work/revision_1.out" >"$work/revision_2.out"
for revision in 1 2; do
  program_prefix=$prefix
  [ "$revision" = 1 ] || program_prefix=$work/prefix2
  printf '#!/bin/sh\ntouch "%s/barrier/$$"\nn=0\nwhile [ "$(ls "%s/barrier" | wc -l)" -lt 2 ] && [ $n -lt 1000 ]; do sleep 0.002; n=$((n + 1)); done\nexec cat "%s"\n' \
    "$work" "$work" "$work/revision_$revision.out" >"$program_prefix/bin/brenwick"
done
echo stale >"$shared/opaque_scalers.c"
for round in free held; do
  rm -rf "$work/barrier"
  mkdir "$work/barrier"
  [ "$round" = free ] || { exec 9<"$shared" && flock 9; }
  for tree in ninja_1 make; do
    # (Without the test's hold of the lock, which a build would otherwise keep.)
    "$CMAKE" --build "$work/$tree" >"$work/$tree.log" 2>&1 9<&- &
    eval "${tree}_build=$!"
  done
  if [ "$round" = held ]; then
    waiting="korrin-scaler-step: waiting for the folder $shared, where another run of this step"
    for _ in $(seq 250); do grep -qF "$waiting" "$work/make.log" && break; sleep 0.02; done
    grep -qF "$waiting" "$work/make.log" || fail "the Makefiles build did not say it waits for the folder"
    [ "$(cat "$shared/opaque_scalers.c")" = stale ] || fail "a step wrote into a folder held locked"
    exec 9<&-
  fi
  for tree in ninja_1 make; do
    eval "wait \$${tree}_build" || fail "$round round: the build of $tree failed: $(cat "$work/$tree.log")"
  done
  [ "$round" = free ] || grep -qF "$waiting" "$work/ninja_1.log" ||
    fail "the Ninja build did not say it waited for the folder: $(cat "$work/ninja_1.log")"
  [ "$(sed -n 4p "$shared/opaque_scalers.c")" = "$(sed -n 4p "$shared/opaque_scalers.h")" ] ||
    fail "$round round: the opaque files come from two revisions"
  echo stale >"$shared/opaque_scalers.c"
done

finish "concurrent builds"
