#!/usr/bin/env bash
# Runs the pages' commands for engine developers as a developer pastes them, from the pages' own
# code blocks (page_blocks.sh reads them): in a fresh copy of the source tree, the README's
# install of the generators, its C code compiled against the installed header as an engine
# compiles it, the first engine written file by file into an empty folder, built (and built
# again with the long call of korrin_generate_scalers in place of the short one) and run on the
# emulated ST, the first Amiga engine written into an empty folder with nothing beside it, built
# and run on the emulated Amiga 500, and the reference engine configured and built for the 68000
# model, the ST and the Amiga 500, in the fast layout for the model and the ST, and packed for all
# three, and run on both machines;
# and the target checks' table of sampled rows written again by its script. Compiler, assembler
# and linker must stay silent. The only change to a command is the prefix: /opt/korrin becomes a
# folder of the test's own. The first engines' files must be the files of examples/first-engine
# and examples/first-engine-amiga, byte for byte. The frames korrin-run writes are checked by
# tests/report.
#   readme_commands_test.sh <work folder>
# Environment: KORRIN_SOURCE_DIR, KORRIN_M68K_GCC, HATARI, FS_UAE (korrin-run's emulators);
# KORRIN_BLOCKS_READ (page_blocks.sh).
set -u
work=$1
rm -rf "$work"
amiga=$work/amiga/first-engine-amiga
mkdir -p "$work/root" "$work/first-engine" "$amiga" "$work/c"
. "$(dirname "$0")/../support/script_checks.sh"
. "$(dirname "$0")/page_blocks.sh"
[ -z "${KORRIN_BLOCKS_READ:-}" ] || : >"$KORRIN_BLOCKS_READ"

prefix=$work/opt/korrin

# block <page> <name>: the block, in $block, with the prefix replaced; a missing block ends the
# script.
block() {
  block=$(page_block "$1" "$2") || { echo "FAIL: $1: block \"$2\""; exit 1; }
  block=${block//\/opt\/korrin/$prefix}
}

# run_block <folder> <page> <name>: the block's commands, run by bash from that folder, stopping
# at the first that fails.
run_block() {
  block "$2" "$3"
  (cd "$1" && step bash -euo pipefail -c "$block") || exit 1
}

# silent <what>: the last block printed no warning (compiler, assembler, linker or CMake).
silent() {
  if grep -qi 'warning' "$work/step.log"; then
    fail "$1 printed warnings: $(grep -i -B2 -A4 'warning' "$work/step.log")"
  fi
}

# The source tree as a fresh clone has it: no build folders, no repository.
tar -C "$KORRIN_SOURCE_DIR" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/root" -xf - \
  || { echo "FAIL: copying the source tree"; exit 1; }

run_block "$work/root" README.md install
for program in brenwick talvorn brenwick-fast talvorn-fast korrin-scaler-step korrin-run; do
  [ -x "$prefix/bin/$program" ] || fail "the install left no $program in $prefix/bin"
done
[ -f "$work/root/build/generated/opaque_scalers.c" ] \
  || fail "the generate preset wrote no build/generated/opaque_scalers.c"

# compiles <page> <name> [<flag>...]: the C block, a translation unit of an engine, compiles
# against the installed header as the cross compiler compiles an engine, warnings as errors, with
# the flags given besides.
compiles() {
  block "$1" "$2"
  printf '%s\n' "$block" >"$work/c/unit.c"
  "$KORRIN_M68K_GCC" -m68000 -std=c11 -O2 -Wall -Wextra -Werror -ffreestanding \
      -I"$prefix/include" "${@:3}" -c "$work/c/unit.c" -o "$work/c/unit.o" >"$work/c/log" 2>&1 \
    || fail "$1: the block \"$2\" does not compile: $(cat "$work/c/log")"
}
compiles README.md "first call"
compiles docs/calling-convention.md "geometry call"

for file in CMakeLists.txt toolchain-m68000.cmake start.S st.ld engine.c; do
  block docs/first-engine.md "first-engine/$file"
  printf '%s\n' "$block" >"$work/first-engine/$file"
  cmp -s "$work/first-engine/$file" "$KORRIN_SOURCE_DIR/examples/first-engine/$file" \
    || fail "the first engine's $file is not examples/first-engine/$file"
done
# The README's lines for an engine's CMakeLists.txt are the first engine's, in its order.
block README.md "engine's CMake lines"
lines=$block
engine_lists=$(<"$work/first-engine/CMakeLists.txt")
rest=$'\n'$engine_lists$'\n'
while IFS= read -r line; do
  if [[ $rest != *$'\n'"$line"$'\n'* ]]; then
    fail "the README's CMake line \"$line\" is no line of the first engine's CMakeLists.txt after the lines before it"
    break
  fi
  rest=$'\n'${rest#*$'\n'"$line"$'\n'}
done <<<"$lines"

run_block "$work/first-engine" docs/first-engine.md "first-engine build"
silent "the first engine's build"
[ -f "$work/first-engine/build/ENGINE.PRG" ] || fail "the first engine's build made no ENGINE.PRG"

# The long call in place of the short one in the first engine's CMakeLists.txt: the same files,
# the same program.
block docs/generate-scalers.md "short call"
short=$block
block docs/generate-scalers.md "long call"
long=$block
if [[ $engine_lists != *"$short"* ]]; then
  fail "the first engine's CMakeLists.txt lacks the short call"
else
  cp -p "$work/first-engine/build/ENGINE.PRG" "$work/short-call.PRG"
  printf '%s\n' "${engine_lists/"$short"/"$long"}" >"$work/first-engine/CMakeLists.txt"
  run_block "$work/first-engine" docs/first-engine.md "first-engine build"
  cmp -s "$work/short-call.PRG" "$work/first-engine/build/ENGINE.PRG" \
    || fail "the long call builds another ENGINE.PRG than the short one"
fi

# The packed scalers' three lines: the short call with the keyword added, and the engine's C,
# compiled as what links a PACKED library is, with KORRIN_SCALERS_PACKED and the header of the
# unpacked bytes that the installed korrin-scaler-pack writes.
block docs/packed-scalers.md "packed call"
[ "$block" = "${short%)}"' PACKED)' ] \
  || fail "the packed scalers' call is not the short call with PACKED added: $block"
mkdir -p "$work/c/packed"
"$prefix/bin/korrin-scaler-pack" --sizes --output "$work/c/packed/korrin_unpacked_bytes.h" >/dev/null \
  || fail "korrin-scaler-pack --sizes failed"
compiles docs/packed-scalers.md "packed start" -DKORRIN_SCALERS_PACKED -I"$work/c/packed"

# korrin-run takes the emulators the suite found.
export KORRIN_HATARI=${HATARI:-} KORRIN_FS_UAE=${FS_UAE:-}
if [ -n "${HATARI:-}" ]; then
  run_block "$work/first-engine" docs/first-engine.md "first-engine frame"
  [ -f "$work/first-engine/frame.png" ] && [ -f "$work/first-engine/frame.raw" ] \
    || fail "the first engine's run wrote no frame.png and frame.raw"
fi

# The first engine's Hatari command, without a window and for a second of emulated time, listing
# every exception the program raises: there must be none. (Without Hatari, the suite has no ST.)
hatari() {
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$work/home" timeout 60 "$HATARI" \
    --sound off --fast-forward yes --trace cpu_exception --run-vbls 50 "$@"
}
if [ -n "${HATARI:-}" ]; then
  export -f hatari
  export work HATARI
  run_block "$work/first-engine" docs/first-engine.md "first-engine run"
  grep -q 'cpu exception' "$work/step.log" \
    && fail "the first engine raised an exception on the ST: $(grep 'cpu exception' "$work/step.log")"
fi

# The first Amiga engine, in a folder of its own, with nothing beside it; its toolchain file is
# the ST engine's, as the page says.
for file in CMakeLists.txt toolchain-m68000.cmake start.S amiga.ld engine.c; do
  block docs/first-engine.md "first-engine-amiga/$file"
  printf '%s\n' "$block" >"$amiga/$file"
  cmp -s "$amiga/$file" "$KORRIN_SOURCE_DIR/examples/first-engine-amiga/$file" \
    || fail "the first Amiga engine's $file is not examples/first-engine-amiga/$file"
done
cmp -s "$amiga/toolchain-m68000.cmake" "$work/first-engine/toolchain-m68000.cmake" \
  || fail "the first Amiga engine's toolchain file is not the ST engine's"
run_block "$amiga" docs/first-engine.md "first-engine-amiga build"
silent "the first Amiga engine's build"
[ -f "$amiga/build/ENGINE.BIN" ] || fail "the first Amiga engine's build made no ENGINE.BIN"
if [ -n "${FS_UAE:-}" ]; then
  run_block "$amiga" docs/first-engine.md "first-engine-amiga frame"
fi

# The reference engine for its three platforms, and in the fast layout for the model and the ST,
# which the examples' and the report's checks run.
run_block "$work/root" examples/reference-engine/README.md "reference engine"
silent "the reference engine's build"
run_block "$work/root" examples/reference-engine/README.md "reference engine, fast layout"
silent "the fast reference engine's build"
for file in reference_engine.elf reference_engine.bin reference_engine_st.elf REFENG.PRG \
    reference_engine_amiga.elf REFENG.BIN; do
  [ -f "$work/root/build/engine/$file" ] || fail "the reference engine's build made no $file"
done
for file in reference_engine.elf reference_engine.bin reference_engine_st.elf REFENG.PRG; do
  [ -f "$work/root/build/engine-fast/$file" ] || fail "the fast reference engine's build made no $file"
done
run_block "$work/root" examples/reference-engine/README.md "reference engine, packed"
silent "the packed reference engine's build"
for file in reference_engine.bin REFENG.PRG REFENG.BIN reference_scalers/unpack_scalers.s; do
  [ -f "$work/root/build/engine-packed/$file" ] || fail "the packed reference engine's build made no $file"
done
"$prefix/bin/brenwick-fast" | cmp -s - "$work/root/build/engine-fast/scalers/opaque_scalers.c" ||
  fail "the fast reference engine's opaque_scalers.c is not brenwick-fast's output"
if [ -n "${HATARI:-}" ] && [ -n "${FS_UAE:-}" ]; then
  run_block "$work/root" examples/reference-engine/README.md "reference engine run"
  run_block "$work/root" examples/reference-engine/README.md "reference engine, packed run"
fi

# The script that writes the target checks' table of sampled rows, run as the proof's page says:
# it writes the table the tree holds.
run_block "$work/root" docs/proof.md "sampled rows"
cmp -s "$work/root/tests/target/sampled_rows.cc" "$KORRIN_SOURCE_DIR/tests/target/sampled_rows.cc" \
  || fail "the proof's command writes another tests/target/sampled_rows.cc than the tree's"
finish "page commands"
