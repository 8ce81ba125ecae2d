// Calls of a generated routine through a jump-table stub with a source pattern, on any emulated
// machine, and their comparison with the effect the target checks expect: every register, the
// status register's system byte, and every word of the area around %a0 (the words the routine
// may write and the guard words on both sides).
#ifndef KORRIN_TESTS_MACHINES_COMMON_MACHINE_CALLS_H
#define KORRIN_TESTS_MACHINES_COMMON_MACHINE_CALLS_H

#include <random>
#include <string>
#include <vector>

#include "code_pieces.h"
#include "expected_effect.h"
#include "machine_call.h"
#include "scaler_files.h"
#include "source_patterns.h"

struct PatternCall {
  const LoadedScalerFile* file;
  int entry_height;
  Stub stub;
  const SourcePattern* pattern;
};

// Every entry from `first_entry` to `last_entry` (the even heights) through `stub`, entry by
// entry with every source pattern of the file's kind.
std::vector<PatternCall> PatternCallsOf(const LoadedScalerFile& file, Stub stub, int first_entry,
                                        int last_entry);

// The call's state on entry, in piece `piece` of a run's code: the pattern's bits in %d0 and
// %d3, random OR and AND words (upper halves included), random other registers, condition codes
// and area.
MachineCall MakeMachineCall(const PatternCall& call, int piece, std::mt19937& random);

// What a call must leave: %d0-%d7, %a0-%a7 (%a7 after the return) and the area's words.
struct MachineState {
  uint32_t registers[16];
  std::vector<uint16_t> area;
};

// The state the calling convention gives for a call that started from `given`, with %a0 and
// the stack pointer (before the return address was pushed) as the machine had them.
MachineState ExpectMachineState(const PatternCall& call, const MachineCall& given,
                                uint32_t a0_on_entry, uint32_t a7_on_entry);

// "<path>, entry height 46 (routine 46), first stub, pattern "bit 3 set" (%d0=0x00000008): "
std::string DescribePatternCall(const PatternCall& call);

// A failed machine run in words: the description of the call that was running, if one was,
// then what went wrong.
std::string DescribeRunFailure(const std::vector<PatternCall>& calls,
                               const MachineFailure& failure);

// "" when the call did what it should, else the description and the first difference.
std::string ComparePatternCall(const PatternCall& call, const MachineCall& given,
                               const MachineCallResult& result);

// The files of one kind in both layouts, standard first, and the code of a machine run that
// calls into both: piece i is files[i]. Not ok, with why in `error`, when a file does not load.
struct BothLayouts {
  bool ok = false;
  std::string error;
  std::vector<const LoadedScalerFile*> files;
  std::vector<CodePiece> code;
};
BothLayouts BothLayoutsOf(ScalerKind kind);

// A one-line change of the standard generated file of a kind, which a machine's checks must
// catch: the first line `from` after the line `anchor` becomes `to`, and the calls of the entry
// that runs the changed line fail.
struct LineFault {
  ScalerKind kind;
  const char* what;
  const char* anchor;
  const char* from;
  const char* to;
  int entry_height;
};

// The changed file, loaded as "faulty copy". Not ok, with why in `error`, when the file cannot
// be read, either line is missing or the changed copy does not load.
LoadedScalerFile LoadWithFault(const LineFault& fault);

// Whether a difference a machine found is one of the faulty copy's entry.
bool NamesTheFaultyEntry(const LineFault& fault, const std::string& difference);

#endif  // KORRIN_TESTS_MACHINES_COMMON_MACHINE_CALLS_H
