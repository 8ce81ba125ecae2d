#!/usr/bin/env bash
# The files of korrin_generate_scalers follow the programs' output and nothing else, with Ninja
# and with Makefiles: a build without changes rewrites nothing and rebuilds nothing downstream; a
# file edited by hand, truncated or removed is restored, alone; a different program installed
# with an older time stamp is run, and the right one again, and the build that rewrites the files
# reruns what depends on them, in another directory and in the same one, at one job and at four; the program runs once
# per build, and the files get what that run wrote; the right program put back the way cmake
# --install puts it is run; a fresh build tree touches no current file, whatever its time stamp,
# and trusts no newer file of other content.
#   freshness_test.sh <work folder>
# Environment: CMAKE, KORRIN_SOURCE_DIR, KORRIN_BUILD_DIR, KORRIN_VERSION, BRENWICK, TALVORN.
set -u
. "$(dirname "$0")/../support/script_checks.sh"
. "$(dirname "$0")/package_checks.sh"
start_package_test "$1"
reference=$work/reference

# changes <build folder> <before>: the files (of the six and the two stamps of what depends on
# them) whose time stamps differ from <before>, by name.
changes() {
  diff <(echo "$2") <(stamps "$1") |
    sed -n 's|^> \(scalers/\)\{0,1\}\([^ ]*\) .*|\2|p' | tr '\n' ' '
}

# stamps <build folder>: the time stamps of its six files and of the two stamps.
stamps() { cd "$1" && time_stamps "${scaler_files[@]/#/scalers/}" downstream.stamp same_directory.stamp; }

for generator in Ninja "Unix Makefiles"; do
  build=$work/${generator// /_}
  configure "$build" "$prefix"
  build "$build"
  [ -d "$reference" ] || make_reference "$build/scalers" "$reference"
  before=$(stamps "$build")
  build "$build"
  [ -z "$(changes "$build" "$before")" ] || fail "$generator: a build without changes touched $(changes "$build" "$before")"
done

# <generator>|<file>|<what is done to it>: the next build restores that file, and only that file,
# and rebuilds what depends on it.
cases=(
  'Ninja|opaque_scalers.h|echo "#define CLIP_HEIGHT 200" >>'
  'Ninja|transparent_scalers.s|truncate -s 1000'
  'Unix Makefiles|opaque_scalers.c|rm'
)
for case in "${cases[@]}"; do
  IFS='|' read -r generator file action <<<"$case"
  build=$work/${generator// /_}
  before=$(stamps "$build")
  eval "$action \"\$build/scalers/\$file\""
  build "$build"
  same_files "$reference" "$build/scalers" "$generator, $file after '$action'"
  [ "$(changes "$build" "$before")" = "$file downstream.stamp same_directory.stamp " ] ||
    fail "$generator, $file after '$action': the build changed '$(changes "$build" "$before")', not $file and the stamps"
done
generator=Ninja

# A different brenwick, installed with a time stamp older than the files, is run, and the build
# that rewrites the opaque files reruns what depends on them; so does the build that runs the
# right one again. One of the two builds runs one job, the other four.
"$BRENWICK" | sed 's|^// Brenwick v[0-9.]*|// Brenwick v0.99|' >"$work/other_brenwick.out"
cp -p "$prefix/bin/brenwick" "$work/brenwick.good"
# (The assembler source holds no banner, so it stays as it is.)
opaque="opaque_scalers.c opaque_scalers.h downstream.stamp same_directory.stamp "
for generator in Ninja "Unix Makefiles"; do
  build=$work/${generator// /_}
  printf '#!/bin/sh\nexec cat "%s"\n' "$work/other_brenwick.out" >"$prefix/bin/brenwick"
  touch -d '2001-01-01' "$prefix/bin/brenwick"
  before=$(stamps "$build")
  jobs=1 build "$build"
  cmp -s "$work/other_brenwick.out" "$build/scalers/opaque_scalers.c" ||
    fail "$generator -j1: a brenwick with an older time stamp did not regenerate opaque_scalers.c"
  grep -q 'Brenwick v0.99' "$build/scalers/opaque_scalers.h" ||
    fail "$generator -j1: a brenwick with an older time stamp did not regenerate opaque_scalers.h"
  [ "$(changes "$build" "$before")" = "$opaque" ] ||
    fail "$generator -j1: the build that rewrote the opaque files changed '$(changes "$build" "$before")', not '$opaque'"
  cp -p "$work/brenwick.good" "$prefix/bin/brenwick"
  before=$(stamps "$build")
  jobs=4 build "$build"
  same_files "$reference" "$build/scalers" "$generator -j4: brenwick put back"
  [ "$(changes "$build" "$before")" = "$opaque" ] ||
    fail "$generator -j4: the build with brenwick put back changed '$(changes "$build" "$before")', not '$opaque'"
done

# A brenwick that writes another revision on every run: each build that rewrites runs it once,
# and the files get what that run wrote.
build=$work/Ninja
printf '#!/bin/sh\necho run >>"%s"\n[ $(wc -l <"%s") -eq 1 ] && exec cat "%s"\nexec "%s"\n' \
  "$work/runs" "$work/runs" "$work/other_brenwick.out" "$work/brenwick.good" >"$prefix/bin/brenwick"
for round in 1 2; do
  build "$build"
  [ "$(wc -l <"$work/runs")" -eq "$round" ] ||
    fail "round $round: brenwick ran $(wc -l <"$work/runs") times in $round builds"
done
same_files "$reference" "$build/scalers" "the second revision"

# The right brenwick, put back by cmake --install with the time stamp of its build.
install_prefix "$prefix"
build "$build"
same_files "$reference" "$build/scalers" "brenwick put back by cmake --install"

# A fresh Makefiles tree over current files whose time stamps are old and all different: none is
# touched.
mkdir "$work/old"
day=1
for file in "${scaler_files[@]}"; do
  cp "$reference/$file" "$work/old/$file"
  touch -d "2001-01-0$day" "$work/old/$file"
  day=$((day + 1))
done
before=$(cd "$work/old" && time_stamps "${scaler_files[@]}")
generator="Unix Makefiles" configure "$work/fresh" "$prefix" "-DSCALER_DIR=$work/old"
build "$work/fresh"
[ "$(cd "$work/old" && time_stamps "${scaler_files[@]}")" = "$before" ] ||
  fail "a fresh tree over current files with old time stamps touched some: $(cd "$work/old" && time_stamps "${scaler_files[@]}")"

# The same folder, now holding newer files of other content.
for file in "${scaler_files[@]}"; do echo "not $file" >"$work/old/$file"; done
touch -d '+1 hour' "$work/old"/*
build "$work/fresh"
same_files "$reference" "$work/old" "newer files of other content"

finish "freshness"
