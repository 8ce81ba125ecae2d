#!/usr/bin/env bash
# The files of korrin_generate_scalers follow the programs' output and nothing else, with Ninja
# and with Makefiles: a build without changes rewrites nothing and rebuilds nothing downstream; a
# file edited by hand, truncated or removed is restored, alone; a different program installed
# with an older time stamp is run, as is the right one put back the way cmake --install puts it;
# a fresh build tree trusts no newer file.
#   freshness_test.sh <work folder>
# Environment: CMAKE, KORRIN_SOURCE_DIR, KORRIN_BUILD_DIR, BRENWICK, TALVORN.
set -u
. "$(dirname "$0")/../support/script_checks.sh"
. "$(dirname "$0")/package_checks.sh"
start_package_test "$1"
reference=$work/reference

# changes <build folder> <before>: the files (of the six and downstream.stamp) whose time stamps
# differ from <before>, by name.
changes() {
  diff <(echo "$2") <(stamps "$1") |
    sed -n 's|^> \(scalers/\)\{0,1\}\([^ ]*\) .*|\2|p' | tr '\n' ' '
}

# stamps <build folder>: the time stamps of its six files and of downstream.stamp.
stamps() { cd "$1" && time_stamps "${scaler_files[@]/#/scalers/}" downstream.stamp; }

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
  [ "$(changes "$build" "$before")" = "$file downstream.stamp " ] ||
    fail "$generator, $file after '$action': the build changed '$(changes "$build" "$before")', not $file and downstream.stamp"
done
generator=Ninja

# A different brenwick, installed with a time stamp older than the files, is run; then the right
# one, put back by cmake --install with the time stamp of its build.
build=$work/Ninja
"$BRENWICK" | sed 's/Brenwick v1\.04/Brenwick v1.03/' >"$work/other_brenwick.out"
printf '#!/bin/sh\nexec cat "%s"\n' "$work/other_brenwick.out" >"$prefix/bin/brenwick"
touch -d '2001-01-01' "$prefix/bin/brenwick"
build "$build"
cmp -s "$work/other_brenwick.out" "$build/scalers/opaque_scalers.c" ||
  fail "a brenwick with an older time stamp did not regenerate opaque_scalers.c"
grep -q 'Brenwick v1.03' "$build/scalers/opaque_scalers.h" ||
  fail "a brenwick with an older time stamp did not regenerate opaque_scalers.h"
install_prefix "$prefix"
build "$build"
same_files "$reference" "$build/scalers" "brenwick put back by cmake --install"

# A fresh Makefiles tree writing into a folder that holds newer files of other content.
mkdir "$work/newer"
for file in "${scaler_files[@]}"; do echo "not $file" >"$work/newer/$file"; done
touch -d '+1 hour' "$work/newer"/*
generator="Unix Makefiles" configure "$work/fresh" "$prefix" "-DSCALER_DIR=$work/newer"
build "$work/fresh"
same_files "$reference" "$work/newer" "a fresh tree over newer files"

finish "freshness"
