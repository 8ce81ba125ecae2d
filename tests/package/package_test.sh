#!/usr/bin/env bash
# Builds the consumer project of tests/package/consumer the way an engine takes the generators in and
# checks what it gets: both generated files byte for byte as the programs write them, derived
# sources that are the split of those files, and an m68k link of engine.c with the derived
# sources in which every routine and table symbol resolves. The rules pass the step the time
# limit it takes by default. A build without changes rewrites nothing; one after a file was
# edited by hand restores it.
#   package_test.sh installed|subdirectory <work folder>
# installed: cmake --install of KORRIN_BUILD_DIR into a prefix, then find_package;
# subdirectory: add_subdirectory of KORRIN_SOURCE_DIR.
# Environment: CMAKE, KORRIN_SOURCE_DIR, KORRIN_BUILD_DIR, KORRIN_VERSION, BRENWICK and TALVORN (the
# programs of this build), M68K_GCC, M68K_AS, M68K_NM.
set -u
mode=$1
. "$(dirname "$0")/../support/script_checks.sh"
. "$(dirname "$0")/package_checks.sh"
start_work "$2"

case $mode in
  installed)
    step "$CMAKE" --install "$KORRIN_BUILD_DIR" --prefix "$work/prefix"
    for file in bin/brenwick bin/talvorn bin/brenwick-fast bin/talvorn-fast bin/korrin-scaler-step \
        lib/cmake/KorrinScalers/KorrinScalersConfig.cmake \
        lib/cmake/KorrinScalers/KorrinScalersConfigVersion.cmake; do
      [ -f "$work/prefix/$file" ] || fail "the install has no $file"
    done
    consume=("-DCMAKE_PREFIX_PATH=$work/prefix" "-DKORRIN_SCALERS_VERSION=$KORRIN_VERSION")
    ;;
  subdirectory)
    consume=("-DKORRIN_SOURCE_DIR=$KORRIN_SOURCE_DIR")
    ;;
  *)
    echo "usage: package_test.sh installed|subdirectory <work folder>" >&2
    exit 2
    ;;
esac

build=$work/build
scalers=$build/scalers
step "$CMAKE" -S "$KORRIN_SOURCE_DIR/tests/package/consumer" -B "$build" -G Ninja "${consume[@]}"
step "$CMAKE" --build "$build"

# The function passes the step the time limit the step itself takes by default: its usage says
# which.
step_program=$work/prefix/bin/korrin-scaler-step
[ "$mode" = installed ] || step_program=$build/korrin_scalers/generators/scaler_step/korrin-scaler-step
default=$("$step_program" 2>&1 | sed -n 's/^--timeout is whole seconds .*, \([0-9]*\) when not given\.$/\1/p')
[ -n "$default" ] || fail "the step's usage states no default time limit: $("$step_program" 2>&1)"
[ "$(grep -c -- "--timeout $default --timeout-setting KORRIN_SCALERS_TIMEOUT " "$build/build.ninja")" -eq 2 ] ||
  fail "the build rules do not pass the step's default time limit of $default seconds"

"$BRENWICK" >"$work/brenwick.out"
"$TALVORN" >"$work/talvorn.out"
cmp -s "$work/brenwick.out" "$scalers/opaque_scalers.c" || fail "opaque_scalers.c is not brenwick's output"
cmp -s "$work/talvorn.out" "$scalers/transparent_scalers.c" || fail "transparent_scalers.c is not talvorn's output"

# The split, done here with sed: the asm statement's lines without asm(" and "); for the .s
# (whose .globl lines are checked by the link below) and its closing .note.GNU-stack section,
# every other line for the C part, with the check of INTERNAL_REFERENCED before its first use.
for kind in opaque transparent; do
  fragment=$scalers/${kind}_scalers.c
  [ "$(head -n 1 "$scalers/${kind}_scalers.s")" = ".data" ] || fail "${kind}_scalers.s does not start with .data"
  { sed -n '/^asm("/,/^");$/p' "$fragment" | sed '1s/^asm("//;$d'; echo '.section .note.GNU-stack,"",@progbits'; } \
    >"$work/$kind.expected.s"
  grep -v '^\.globl ' "$scalers/${kind}_scalers.s" | cmp -s - "$work/$kind.expected.s" ||
    fail "${kind}_scalers.s is not the asm string of ${kind}_scalers.c"
done
sed '/^asm("/,/^");$/d' "$scalers/opaque_scalers.c" | cmp -s - "$scalers/opaque_scalers.h" ||
  fail "opaque_scalers.h is not opaque_scalers.c without its asm statement"
sed '/^asm("/,/^");$/d' "$scalers/transparent_scalers.c" |
  sed '/^INTERNAL_REFERENCED /i #ifndef INTERNAL_REFERENCED\n#error "define INTERNAL_REFERENCED (empty for an array with external linkage, or static) before this file"\n#endif' |
  cmp -s - "$scalers/transparent_scalers_data.c" ||
  fail "transparent_scalers_data.c is not transparent_scalers.c without its asm statement, with the check of INTERNAL_REFERENCED"

# Every routine and table label of the generated files, referenced from C and linked for the
# 68000 without a C library: the link fails on any symbol the derived sources do not export.
symbol_lines='^(__scale[0-9]{3}|__tr_scale[0-9]{3}|ScalerJumpTable|TransScalerJumpTable):$'
mapfile -t symbols < <(grep -hE "$symbol_lines" "$scalers/opaque_scalers.c" "$scalers/transparent_scalers.c" | tr -d :)
echo "$mode: ${#symbols[@]} routine and table symbols"
for table in ScalerJumpTable TransScalerJumpTable; do
  printf '%s\n' "${symbols[@]}" | grep -qx "$table" || fail "no $table label in the generated files"
done
{
  for symbol in "${symbols[@]}"; do echo "extern const char $symbol[];"; done
  echo "const void *const scaler_symbols[] = {"
  for symbol in "${symbols[@]}"; do echo "  $symbol,"; done
  echo "};"
} >"$work/symbols.c"
cd "$work"
step "$M68K_GCC" -m68000 -std=c11 -Wall -Wextra -Werror -I"$scalers" -c "$KORRIN_SOURCE_DIR/tests/package/consumer/engine.c" -o engine.o
step "$M68K_GCC" -m68000 -std=c11 -c symbols.c -o symbols.o
step "$M68K_AS" -m68000 "$scalers/opaque_scalers.s" -o opaque_scalers.o
step "$M68K_AS" -m68000 "$scalers/transparent_scalers.s" -o transparent_scalers.o
step "$M68K_GCC" -m68000 -nostdlib -static -Wl,-e,EngineStart -o engine.elf \
  engine.o symbols.o opaque_scalers.o transparent_scalers.o
"$M68K_NM" --defined-only -g engine.elf | awk '{print $3}' | sort >defined.txt
for symbol in "${symbols[@]}" sprite_delta; do
  grep -qx "$symbol" defined.txt || fail "$symbol is not a global symbol of the link"
done
undefined=$("$M68K_NM" -u engine.elf)
[ -z "$undefined" ] || fail "the link left undefined symbols: $undefined"

# A build without changes runs the checks and rewrites nothing: the six files and what is built
# from them keep their time stamps.
cd "$build"
before=$(time_stamps "${scaler_files[@]/#/scalers/}" downstream.stamp)
step "$CMAKE" --build "$build"
after=$(time_stamps "${scaler_files[@]/#/scalers/}" downstream.stamp)
[ "$after" = "$before" ] || fail "a build without changes touched files: $(diff <(echo "$before") <(echo "$after"))"
# Every build compares: a file edited by hand is restored by the next.
cp scalers/transparent_scalers_data.c "$work/"
echo "/* edited */" >>scalers/transparent_scalers_data.c
step "$CMAKE" --build "$build"
cmp -s "$work/transparent_scalers_data.c" scalers/transparent_scalers_data.c ||
  fail "transparent_scalers_data.c edited by hand was not restored"

finish "$mode package"
