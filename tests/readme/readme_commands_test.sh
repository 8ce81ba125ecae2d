#!/usr/bin/env bash
# Runs the README's commands for engine developers as a developer pastes them, from the README's
# own code blocks (readme_blocks.sh finds them): in a fresh copy of the source tree, the install
# of the generators, then the walkthrough's first engine written file by file into an empty
# folder, built (and built again with the long call of korrin_generate_scalers in place of the
# short one) and run on the emulated ST, and the reference engine configured and built for the
# 68000 model, the ST and the Amiga 500, and in the fast layout for the model and the ST.
# Compiler, assembler and linker must stay silent. The only change to a command is the prefix:
# /opt/korrin becomes a folder of the test's own. The walkthrough's files must be the files of
# examples/first-engine, byte for byte.
#   readme_commands_test.sh <work folder>
# Environment: KORRIN_SOURCE_DIR, HATARI.
set -u
work=$1
rm -rf "$work"
mkdir -p "$work/root" "$work/first-engine"
. "$(dirname "$0")/../support/script_checks.sh"
. "$(dirname "$0")/readme_blocks.sh"

readme=$KORRIN_SOURCE_DIR/README.md
prefix=$work/opt/korrin

# block <name>: the block, in $block, with the prefix replaced; a missing block ends the script.
block() {
  block=$(readme_block "$readme" "$1") || { echo "FAIL: README block \"$1\""; exit 1; }
  block=${block//\/opt\/korrin/$prefix}
}

# run_block <folder> <name>: the block's commands, run by bash from that folder, stopping at the
# first that fails.
run_block() {
  block "$2"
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

run_block "$work/root" install
[ -x "$prefix/bin/brenwick" ] && [ -x "$prefix/bin/talvorn" ] || fail "the install left no programs in $prefix/bin"

for file in CMakeLists.txt toolchain-m68000.cmake start.S st.ld engine.c; do
  block "first-engine/$file"
  printf '%s\n' "$block" >"$work/first-engine/$file"
  cmp -s "$work/first-engine/$file" "$KORRIN_SOURCE_DIR/examples/first-engine/$file" \
    || fail "the walkthrough's $file is not examples/first-engine/$file"
done
run_block "$work/first-engine" "first-engine build"
silent "the walkthrough's build"
[ -f "$work/first-engine/build/ENGINE.PRG" ] || fail "the walkthrough's build made no ENGINE.PRG"

# The long call in place of the short one in the walkthrough's CMakeLists.txt: the same files,
# the same program.
block "short call"
short=$block
block "long call"
long=$block
engine_lists=$(<"$work/first-engine/CMakeLists.txt")
if [[ $engine_lists != *"$short"* ]]; then
  fail "the walkthrough's CMakeLists.txt lacks the short call"
else
  cp -p "$work/first-engine/build/ENGINE.PRG" "$work/short-call.PRG"
  printf '%s\n' "${engine_lists/"$short"/"$long"}" >"$work/first-engine/CMakeLists.txt"
  run_block "$work/first-engine" "first-engine build"
  cmp -s "$work/short-call.PRG" "$work/first-engine/build/ENGINE.PRG" \
    || fail "the long call builds another ENGINE.PRG than the short one"
fi

# The walkthrough's Hatari command, without a window and for a second of emulated time, listing
# every exception the program raises: there must be none. (Without Hatari, the suite has no ST.)
hatari() {
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$work/home" timeout 60 "$HATARI" \
    --sound off --fast-forward yes --trace cpu_exception --run-vbls 50 "$@"
}
if [ -n "${HATARI:-}" ]; then
  export -f hatari
  export work HATARI
  run_block "$work/first-engine" "first-engine run"
  grep -q 'cpu exception' "$work/step.log" \
    && fail "the walkthrough's engine raised an exception on the ST: $(grep 'cpu exception' "$work/step.log")"
fi

# The reference engine for its three platforms, and in the fast layout for the model and the ST,
# which the examples' and the report's checks run.
run_block "$work/root" "reference engine"
silent "the reference engine's build"
run_block "$work/root" "reference engine, fast layout"
silent "the fast reference engine's build"
for file in reference_engine.elf reference_engine.bin reference_engine_st.elf REFENG.PRG \
    reference_engine_amiga.elf REFENG.BIN; do
  [ -f "$work/root/build/engine/$file" ] || fail "the reference engine's build made no $file"
done
for file in reference_engine.elf reference_engine.bin reference_engine_st.elf REFENG.PRG; do
  [ -f "$work/root/build/engine-fast/$file" ] || fail "the fast reference engine's build made no $file"
done
"$prefix/bin/brenwick-fast" | cmp -s - "$work/root/build/engine-fast/scalers/opaque_scalers.c" ||
  fail "the fast reference engine's opaque_scalers.c is not brenwick-fast's output"
finish "README commands"
