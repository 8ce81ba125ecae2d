#!/usr/bin/env bash
# An engine cross-compiled for the 68000 with a CMake toolchain file that takes packages from its
# root path only (tests/package/library): find_package(... NO_CMAKE_FIND_ROOT_PATH) finds the
# installed package, korrin_generate_scalers(... SECTION .text LIBRARY scalers), with assembler
# sources named *.asm (which CMake's ASM does not take in that project) and *.68k, and one
# target_link_libraries build and link it with warnings as errors, the assembler's and the
# linker's included, with the code and tables in .text and sprite_delta in .data, in either
# LAYOUT (the fast one from brenwick-fast and talvorn-fast, here with the short call, whose
# files take their default names in the library's folder, and a call naming only
# OPAQUE_ASM, which runs brenwick-fast alone); with PACKED, in either layout, the library of the
# unpacker and the packed tables, korrin-scaler-pack's sources and header in the library's folder,
# linked without the code and unpacked by the C interface; the C
# interface's declarations agree with the derived definitions; the derived transparent C part
# stops a compile that has not defined INTERNAL_REFERENCED; adding the generators' source tree
# to this cross-compiled project is refused with a message that names the installed package.
#   library_test.sh <work folder>
# Environment: CMAKE, KORRIN_SOURCE_DIR, KORRIN_BUILD_DIR, KORRIN_VERSION, M68K_GCC, M68K_NM.
set -u
. "$(dirname "$0")/../support/script_checks.sh"
. "$(dirname "$0")/package_checks.sh"
start_package_test "$1"
[ -f "$prefix/include/korrin/scalers.h" ] || fail "the install has no include/korrin/scalers.h"
project=$KORRIN_SOURCE_DIR/tests/package/library
build=$work/build
scalers=$build/scalers
assembler_sources=(opaque_scalers.asm transparent_scalers.68k)
step "$CMAKE" -S "$project" -B "$build" -G Ninja "-DCMAKE_TOOLCHAIN_FILE=$project/m68k-toolchain.cmake" \
  "-DCMAKE_PREFIX_PATH=$prefix" "-DKORRIN_SCALERS_VERSION=$KORRIN_VERSION" "-DOPAQUE_ASM_NAME=${assembler_sources[0]}" "-DTRANSPARENT_ASM_NAME=${assembler_sources[1]}"
build "$build"
grep -qi 'warning' "$work/build.log" && fail "the engine's build warned: $(cat "$work/build.log")"

for file in "${assembler_sources[@]}"; do
  [ "$(head -n 1 "$scalers/$file")" = ".text" ] || fail "$file does not start with .text"
  [ "$(tail -n 1 "$scalers/$file")" = '.section .note.GNU-stack,"",@progbits' ] ||
    fail "$file does not end in a .note.GNU-stack section"
done
# The symbols' types: T for .text, D for .data.
"$M68K_NM" "$build/engine" >"$work/symbols.txt"
for symbol in 'T ScalerJumpTable' 'T TransScalerJumpTable' 'T __scale166' 'T __tr_scale118' 'D sprite_delta'; do
  grep -q " $symbol\$" "$work/symbols.txt" || fail "the engine has no '$symbol': $(grep " ${symbol#* }\$" "$work/symbols.txt")"
done

# The same engine with LAYOUT fast and the short call: the fast programs' files, under their
# default names in the folder of the library, the same symbols, a clean link. A second call
# that names only the opaque assembler source runs brenwick-fast alone, for its three files.
fast_build=$work/fast
step "$CMAKE" -S "$project" -B "$fast_build" -G Ninja "-DCMAKE_TOOLCHAIN_FILE=$project/m68k-toolchain.cmake" \
  "-DCMAKE_PREFIX_PATH=$prefix" "-DKORRIN_SCALERS_VERSION=$KORRIN_VERSION" -DKORRIN_LAYOUT=fast -DKORRIN_SHORT_CALL=ON
build "$fast_build"
grep -qi 'warning' "$work/build.log" && fail "the fast engine's build warned: $(cat "$work/build.log")"
[ "$(cd "$fast_build/scalers" && ls)" = "$(printf '%s\n' "${scaler_files[@]}" | sort)" ] ||
  fail "the short call's folder holds $(ls "$fast_build/scalers" | tr '\n' ' '), not the six default files"
[ "$(cd "$fast_build/opaque_only" && ls) $(cd "$fast_build/only" && ls)" = "opaque_scalers.c
opaque_scalers.h opaque.s" ] ||
  fail "the call naming only OPAQUE_ASM wrote $(ls "$fast_build/opaque_only" "$fast_build/only" | tr '\n' ' ')"
"$prefix/bin/brenwick-fast" | cmp -s - "$fast_build/scalers/opaque_scalers.c" ||
  fail "with LAYOUT fast, opaque_scalers.c is not brenwick-fast's output"
"$prefix/bin/talvorn-fast" | cmp -s - "$fast_build/scalers/transparent_scalers.c" ||
  fail "with LAYOUT fast, transparent_scalers.c is not talvorn-fast's output"
cmp -s "$scalers/opaque_scalers.c" "$fast_build/scalers/opaque_scalers.c" &&
  fail "LAYOUT fast wrote the standard opaque file"
"$M68K_NM" "$fast_build/engine" >"$work/fast_symbols.txt"
for symbol in 'T ScalerJumpTable' 'T TransScalerJumpTable' 'T __scale166' 'T __tr_scale118' 'D sprite_delta'; do
  grep -q " $symbol\$" "$work/fast_symbols.txt" || fail "the fast engine has no '$symbol'"
done

# PACKED, in both layouts: korrin-scaler-pack's sources and header beside the programs' files, the
# unpacker and the tables linked in .text and sprite_delta in .data, no routine of the code.
for layout in standard fast; do
  packed_build=$work/packed-$layout
  step "$CMAKE" -S "$project" -B "$packed_build" -G Ninja "-DCMAKE_TOOLCHAIN_FILE=$project/m68k-toolchain.cmake" \
    "-DCMAKE_PREFIX_PATH=$prefix" "-DKORRIN_SCALERS_VERSION=$KORRIN_VERSION" -DKORRIN_LAYOUT=$layout -DKORRIN_PACKED=ON
  build "$packed_build"
  grep -qi 'warning' "$work/build.log" && fail "the packed $layout engine's build warned: $(cat "$work/build.log")"
  for file in opaque_scalers_packed.s transparent_scalers_packed.s unpack_scalers.s korrin_unpacked_bytes.h; do
    [ -f "$packed_build/scalers/$file" ] || fail "the packed $layout build has no scalers/$file"
  done
  "$prefix/bin/korrin-scaler-pack" --sizes --layout $layout | cmp -s - "$packed_build/scalers/korrin_unpacked_bytes.h" ||
    fail "the packed $layout build's korrin_unpacked_bytes.h is not korrin-scaler-pack's"
  "$prefix/bin/korrin-scaler-pack" --kind transparent --layout $layout --section .text |
    cmp -s - "$packed_build/scalers/transparent_scalers_packed.s" ||
    fail "the packed $layout build's transparent table is not korrin-scaler-pack's"
  "$M68K_NM" "$packed_build/engine" >"$work/packed_symbols.txt"
  for symbol in 'T KorrinUnpackScalers' 'T KorrinPackedOpaqueScalers' 'T KorrinPackedTransparentScalers' \
      'D sprite_delta'; do
    grep -q " $symbol\$" "$work/packed_symbols.txt" || fail "the packed $layout engine has no '$symbol'"
  done
  grep -qE ' (ScalerJumpTable|__scale166|__tr_scale118)$' "$work/packed_symbols.txt" &&
    fail "the packed $layout engine links the code"
done

# The transparent C part on its own, without INTERNAL_REFERENCED.
if "$M68K_GCC" -m68000 -c "$scalers/transparent_scalers_data.c" -o "$work/data.o" >"$work/compile.log" 2>&1; then
  fail "transparent_scalers_data.c compiled without INTERNAL_REFERENCED"
else
  grep -q '#error "define INTERNAL_REFERENCED' "$work/compile.log" ||
    fail "compiling without INTERNAL_REFERENCED failed with something else: $(cat "$work/compile.log")"
fi

# The same project with the generators' source tree: refused at configure time.
if "$CMAKE" -S "$project" -B "$build" "-DKORRIN_SOURCE_DIR=$KORRIN_SOURCE_DIR" >"$work/build.log" 2>&1; then
  fail "add_subdirectory of the generators into a cross-compiled project was not refused"
else
  log_has "add_subdirectory under a cross compiler" \
    "cannot be added with add_subdirectory to a cross-compiled project" "find_package(KorrinScalers)"
fi

finish "library"
