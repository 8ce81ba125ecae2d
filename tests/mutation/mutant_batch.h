// Mutants run in batches, so that hundreds cost a few runs of the assembler and one 68000 model.
//
// Each mutant becomes a block of text with labels of its own (every label gets the mutant's
// suffix): the mutated routine or entry, a small jump table with the entries that reach it, and
// copies of the routines those entries jump to; code that can run past the end of its routine
// is followed by what follows it in the file. Many blocks are assembled as one source, the code
// is loaded once, and each block's entries are called through the target checks' own checks
// (entry_layout.h, scaler_calls.h) with the same inputs as theirs.
#ifndef KORRIN_TESTS_MUTATION_MUTANT_BATCH_H
#define KORRIN_TESTS_MUTATION_MUTANT_BATCH_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "asm_listing.h"
#include "mutation_kinds.h"
#include "scaler_calls.h"
#include "scaler_readers.h"

struct Mutant {
  std::string kind;     // the kind's name, for messages
  MutationScope scope;  // kRoutine or kEntry
  int height;           // the routine height (kRoutine) or the entry height (kEntry)
  Edit edit;            // an empty edit (count 0, no lines) leaves the text as it is
};

// "opaque_scalers.c, routine height 46, line 812: `btst #19,%d0` -> `btst #20,%d0`".
std::string DescribeMutant(const LoadedScalerFile& loaded, const AsmListing& listing,
                           const Mutant& mutant);

// A mutant's block as assembled and loaded: where its table lies, which entry each slot of it
// stands for, and the code around it.
struct LoadedBlock {
  std::size_t mutant = 0;  // its index in the mutants given
  const AssembledCode* code = nullptr;
  std::string suffix;
  uint32_t table = 0;
  std::vector<int> entry_heights;  // one per 16-byte slot of the block's table
  // The stubs the mutant can change: both for a routine, the edited ones for an entry (the
  // layout check sees to the others: unchanged, they run as before if they still stand where
  // they stood and jump where they jumped).
  bool first_stub = true;
  bool second_stub = true;
};

// What is done with the blocks of one batch while it is loaded.
using BlockVisitor = std::function<void(ScalerMachine* scaler, const std::vector<LoadedBlock>& blocks)>;

// Builds every mutant's block, assembles them in batches of as many as fit, and calls `visit`
// with each batch loaded; the blocks given in one `mutants` call stay in one batch when they fit.
// A block the assembler rejects is left out; its mutant's index and the assembler's messages go
// into `rejected`. Fails only when the machine cannot be opened or a batch cannot be assembled
// at all.
struct RejectedMutant {
  std::size_t mutant;
  std::string messages;
};

bool RunMutantBlocks(const LoadedScalerFile& loaded, const AsmListing& listing,
                     const std::vector<Mutant>& mutants, const BlockVisitor& visit,
                     std::vector<RejectedMutant>* rejected, std::string* error);

// The target checks on a loaded block of a file's mutant: the layout of each slot (by the rule of
// the file's layout) and every pattern through both of its stubs. Returns the first failure, or "" when the block passes; with `stop_at_first_failure`
// it stops there. Adds the calls it made to `calls`.
std::string CheckBlock(ScalerMachine* scaler, const LoadedBlock& block,
                       const LoadedScalerFile& loaded, bool stop_at_first_failure,
                       long* calls);

// The routine label of a block's copy of a routine.
std::string BlockRoutineLabel(const ScalerFileDescription& file, int routine_height,
                              const LoadedBlock& block);

#endif  // KORRIN_TESTS_MUTATION_MUTANT_BATCH_H
