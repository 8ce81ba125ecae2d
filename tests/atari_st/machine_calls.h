// One call of a generated routine through a jump-table stub on the emulated ST, and its
// comparison with the effect the target checks expect: every register, the status register's
// system byte, and every word of the area around %a0 (the words the routine may write and the
// guard words on both sides).
#ifndef KORRIN_TESTS_ATARI_ST_MACHINE_CALLS_H
#define KORRIN_TESTS_ATARI_ST_MACHINE_CALLS_H

#include <random>
#include <string>
#include <vector>

#include "expected_effect.h"
#include "scaler_files.h"
#include "source_patterns.h"
#include "st_calls.h"

struct MachineCall {
  int entry_height;
  Stub stub;
  const SourcePattern* pattern;
};

// The call's state on entry: the pattern's bits in %d0 and %d3, random OR and AND words (upper
// halves included), random other registers, condition codes and area.
StCall MakeStCall(const LoadedScalerFile& loaded, const MachineCall& call, std::mt19937& random);

// What a call must leave: %d0-%d7, %a0-%a7 (%a7 after the return) and the area's words.
struct MachineState {
  uint32_t registers[16];
  std::vector<uint16_t> area;
};

// The state the calling convention gives for a call that started from `given`, with %a0 and
// the stack pointer (before the return address was pushed) as the machine had them.
MachineState ExpectMachineState(const LoadedScalerFile& loaded, const MachineCall& call,
                                const StCall& given, uint32_t a0_on_entry, uint32_t a7_on_entry);

// "<path>, entry height 46 (routine 46), first stub, pattern "bit 3 set" (%d0=0x00000008): "
std::string DescribeMachineCall(const LoadedScalerFile& loaded, const MachineCall& call);

// A failed machine run in words: the description of the call that was running, if one was,
// then what went wrong.
std::string DescribeRunFailure(const LoadedScalerFile& loaded,
                               const std::vector<MachineCall>& calls, const StFailure& failure);

// "" when the call did what it should, else the description and the first difference.
std::string CompareMachineCall(const LoadedScalerFile& loaded, const MachineCall& call,
                               const StCall& given, const StCallResult& result);

// The generated file of this kind in the standard layout with a one-line change, loaded as
// "faulty copy": the first line `from` after the line `anchor` becomes `to`. Not ok, with why in
// `error`, when the file cannot be read, either line is missing or the changed copy does not
// load.
LoadedScalerFile LoadWithOneLineChanged(ScalerKind kind, const std::string& anchor,
                                        const std::string& from, const std::string& to);

#endif  // KORRIN_TESTS_ATARI_ST_MACHINE_CALLS_H
