#!/usr/bin/env bash
# Each layout's checks take the file that its own variable names. Copies of the four generated
# files, each named by its own variable, pass; named by the other layout's variables, every one
# is refused with both layouts' programs named. A folder of files stands in for the variables
# not set. One small test of target_checks per run (each file assembled once), not the whole
# label.
#   target_files_route_test.sh <target_checks> <generated folder> <work folder>
set -u
checks=$1
generated=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/../support/script_checks.sh"

for file in opaque_scalers transparent_scalers; do
  for layout in "" _fast; do
    cp "$generated/$file$layout.c" "$work/my_$file$layout.c" || fail "copying $file$layout.c"
  done
done

# route <opaque> <transparent> <opaque fast> <transparent fast>: the four variables set to
# those copies, the one test that loads every file run; its output in $work/route.log.
route() {
  KORRIN_OPAQUE_SCALERS=$work/$1 KORRIN_TRANSPARENT_SCALERS=$work/$2 \
    KORRIN_OPAQUE_SCALERS_FAST=$work/$3 KORRIN_TRANSPARENT_SCALERS_FAST=$work/$4 \
    "$checks" --gtest_filter='Scalers/GeneratedFile.AssemblesForThe68000WithoutWarnings/*' \
    >"$work/route.log" 2>&1
}

route my_opaque_scalers.c my_transparent_scalers.c my_opaque_scalers_fast.c \
  my_transparent_scalers_fast.c || fail "the copies, each named by its own variable: $(cat "$work/route.log")"

if route my_opaque_scalers_fast.c my_transparent_scalers_fast.c my_opaque_scalers.c \
    my_transparent_scalers.c; then
  fail "the copies named by the other layout's variables pass"
fi
for refusal in \
  "my_opaque_scalers_fast.c: its banner names Brenwick-fast (the fast layout's opaque file), but KORRIN_OPAQUE_SCALERS names the standard layout's opaque file (Brenwick)" \
  "my_transparent_scalers_fast.c: its banner names Talvorn-fast (the fast layout's transparent file), but KORRIN_TRANSPARENT_SCALERS names the standard layout's transparent file (Talvorn)" \
  "my_opaque_scalers.c: its banner names Brenwick (the standard layout's opaque file), but KORRIN_OPAQUE_SCALERS_FAST names the fast layout's opaque file (Brenwick-fast)" \
  "my_transparent_scalers.c: its banner names Talvorn (the standard layout's transparent file), but KORRIN_TRANSPARENT_SCALERS_FAST names the fast layout's transparent file (Talvorn-fast)"; do
  grep -qF "$refusal" "$work/route.log" || fail "no refusal \"$refusal\" in: $(cat "$work/route.log")"
done

# A folder of files under the generated files' names stands in for each file whose own variable
# is not set, and a file's own variable wins over it: the folder's opaque file, a copy of the fast
# one, is refused by its path in the folder, and passed over once the opaque variable names the
# right copy.
folder=$work/folder
mkdir -p "$folder"
for file in transparent_scalers opaque_scalers_fast transparent_scalers_fast; do
  cp "$generated/$file.c" "$folder/" || fail "copying $file.c"
done
cp "$generated/opaque_scalers_fast.c" "$folder/opaque_scalers.c" || fail "copying opaque_scalers_fast.c"
# from_folder [<variable>=<file>]: the folder, and the variable given, the only ones set.
from_folder() {
  env -u KORRIN_OPAQUE_SCALERS -u KORRIN_TRANSPARENT_SCALERS -u KORRIN_OPAQUE_SCALERS_FAST \
    -u KORRIN_TRANSPARENT_SCALERS_FAST KORRIN_SCALERS_FOLDER="$folder" "$@" \
    "$checks" --gtest_filter='Scalers/GeneratedFile.AssemblesForThe68000WithoutWarnings/*' \
    >"$work/route.log" 2>&1
}
from_folder && fail "the folder's opaque file, of the fast layout, passes"
grep -qF "$folder/opaque_scalers.c: its banner names Brenwick-fast" "$work/route.log" ||
  fail "the folder's opaque file is not the one refused: $(cat "$work/route.log")"
from_folder KORRIN_OPAQUE_SCALERS="$work/my_opaque_scalers.c" ||
  fail "the opaque variable does not win over the folder: $(cat "$work/route.log")"
finish "each layout's file from its own variable or the folder"
