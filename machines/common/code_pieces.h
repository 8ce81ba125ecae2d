// The code under test of a machine run: one or more separately assembled pieces, each with labels
// of its own (the generated files of both layouts, say, or a file and a changed copy of it),
// laid one after the other in the run's image, so that one emulator run calls into any of them.
// A list of calls too long for one run is cut into runs, each with as many calls as fit in the
// machine's memory beside the pieces they enter.
#ifndef KORRIN_MACHINES_COMMON_CODE_PIECES_H
#define KORRIN_MACHINES_COMMON_CODE_PIECES_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "m68k_assembler.h"
#include "machine_failures.h"

struct CodePiece {
  std::string name;  // in messages: "the code under test", a file's path
  const AssembledCode* code;
};

// The code as the one piece "the code under test".
std::vector<CodePiece> SinglePiece(const AssembledCode& code);

constexpr uint32_t kPieceLeftOut = 0xffffffffu;

// One emulator run's share of the calls and of the code.
struct CallRun {
  std::size_t first = 0;  // index of its first call
  std::size_t count = 0;
  // Per piece, where it starts in the run's code (on a long boundary), or kPieceLeftOut for a
  // piece none of the run's calls enters.
  std::vector<uint32_t> piece_offsets;
  uint32_t code_bytes = 0;  // the run's code: the pieces its calls enter, in the pieces' order
};

// How many calls one run of a machine takes beside code of this many bytes; 0 for none.
using CallsFitting = std::function<uint32_t(uint32_t code_bytes)>;

// Cuts the calls, in their order, into runs as long as `calls_fitting` allows; call i enters
// piece call_pieces[i]. False, with `error` ("the code (N bytes) leaves no room for calls in
// <where>"), when a piece is beyond the list or leaves no room for a single call.
bool PlanCallRuns(const std::vector<CodePiece>& pieces, const std::vector<int>& call_pieces,
                  const CallsFitting& calls_fitting, const std::string& where,
                  std::vector<CallRun>* runs, std::string* error);

// Copies the run's code into `image` from `at` on.
void CopyRunCode(const std::vector<CodePiece>& pieces, const CallRun& run,
                 std::vector<uint8_t>* image, uint32_t at);

// Where a call that enters `piece` at `entry` starts, from the start of the run's code.
uint32_t EntryInRun(const CallRun& run, int piece, uint32_t entry);

// The run's pieces as regions of the machine's memory, with the run's code at `address`.
std::vector<ImageRegion> RunCodeRegions(const std::vector<CodePiece>& pieces, const CallRun& run,
                                        uint32_t address);

#endif  // KORRIN_MACHINES_COMMON_CODE_PIECES_H
