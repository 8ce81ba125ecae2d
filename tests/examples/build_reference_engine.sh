#!/usr/bin/env bash
# Builds the reference engine the way an engine's build takes the generators in: this build
# installed into a prefix, examples/reference-engine configured against it with its toolchain
# file and built for the 68000 with warnings as errors. Compiler, assembler and linker must stay
# silent. Builds the platforms, the suite's 68000 model, the Atari ST and the Amiga 500: leaves
# <work>/build/reference_engine.elf and .bin for the run in the model, reference_engine_st.elf and
# REFENG.PRG for the run on the ST, reference_engine_amiga.elf and REFENG.BIN for the Amiga.
#   build_reference_engine.sh <work folder>
# Environment: CMAKE, KORRIN_SOURCE_DIR, KORRIN_BUILD_DIR.
set -u
work=$1
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/../support/script_checks.sh"

engine=$KORRIN_SOURCE_DIR/examples/reference-engine
step "$CMAKE" --install "$KORRIN_BUILD_DIR" --prefix "$work/prefix"
step "$CMAKE" -S "$engine" -B "$work/build" -G Ninja --toolchain "$engine/toolchain-m68000.cmake" \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DREFERENCE_ENGINE_PLATFORM="model;atari_st;amiga"
step "$CMAKE" --build "$work/build" --verbose
grep -i 'warning' "$work/step.log" && fail "the engine's build printed warnings"
for file in reference_engine.elf reference_engine.bin reference_engine_st.elf REFENG.PRG \
    reference_engine_amiga.elf REFENG.BIN; do
  [ -f "$work/build/$file" ] || fail "the build made no $file"
done
finish "reference engine build"
