// Mutants that change the text but not what the code does, so no check can or should catch
// them, each with the reason; shown to behave alike by running the mutant and the unmutated code
// side by side on the same inputs from every one of the 32 incoming condition-code states:
// every register, every word of the buffer, every access must agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_effect.h"
#include "incoming_flags.h"
#include "mutant_batch.h"
#include "each_file_test.h"
#include "target_files.h"

namespace {

struct EquivalentMutant {
  ScalerLayout layout;
  ScalerKind kind;
  MutationScope scope;
  int height;           // the routine height, or the entry height
  const char* find;     // the first line of the routine or entry that starts with this
  const char* replace;  // stands in its place
  const char* why;
  const char* after = nullptr;  // if given, the line before starts with this
};

constexpr ScalerLayout kStandard = ScalerLayout::kStandard;
constexpr ScalerLayout kFast = ScalerLayout::kFast;

const EquivalentMutant kEquivalents[] = {
    {kStandard, ScalerKind::kOpaque, MutationScope::kEntry, 100, "lsr.l #1,%d0;nop /* lsr = 1 */",
     "lsr.l #1,%d0;nop /* lsr = 2 */", "a comment: the assembler drops it"},
    {kStandard, ScalerKind::kOpaque, MutationScope::kEntry, 96, "adda.w #0,%a0", "nop;nop",
     "adding 0 to %a0 changes no register and no flag, and two nops fill the same 4 bytes"},
    {kStandard, ScalerKind::kOpaque, MutationScope::kEntry, 96, "adda.w #0,%a0", "adda.w #0,%a1",
     "adding 0 to another register changes nothing either"},
    {kStandard, ScalerKind::kOpaque, MutationScope::kEntry, 100, "lsr.l #1,%d0;nop",
     "nop;lsr.l #1,%d0", "a nop changes nothing, before the shift or after it"},
    {kStandard, ScalerKind::kOpaque, MutationScope::kRoutine, 2, "bpl.s", "bge.s",
     "right after tst, which clears V: GE (N equal to V) is PL (N clear)"},
    {kStandard, ScalerKind::kTransparent, MutationScope::kRoutine, 2, "bmi.s", "blt.s",
     "right after tst, which clears V: LT (N unlike V) is MI (N set)"},
    {kStandard, ScalerKind::kTransparent, MutationScope::kRoutine, 4, "adda.w #2,%a0",
     "addq.w #2,%a0",
     "addq to an address register adds to all 32 bits and sets no flag, as adda does"},
    // The fast layout's own (its second stubs that shift, and its routines' first test, are the
    // standard layout's text).
    {kFast, ScalerKind::kOpaque, MutationScope::kEntry, 98, "nop;nop", "tst.w (%sp);nop",
     "the padding after a stub's jmp never runs"},
    {kFast, ScalerKind::kOpaque, MutationScope::kEntry, 40, "lea 56(%a0),%a0",
     "adda.w #56,%a0", "adda adds to all 32 bits and sets no flag, as lea does, in 4 bytes"},
    {kFast, ScalerKind::kOpaque, MutationScope::kRoutine, 4, "beq.s", "beq.w",
     "a short branch in its long form goes to the same place, only slower"},
    {kFast, ScalerKind::kTransparent, MutationScope::kRoutine, 2, "bpl.s", "bge.s",
     "right after tst, which clears V: GE (N equal to V) is PL (N clear)"},
    {kFast, ScalerKind::kTransparent, MutationScope::kRoutine, 4, "bne.s ___d", "bgt.s ___d",
     "the first skip block is reached from the routine's first test alone, a tst, which clears "
     "N and V: after its btst, GT (Z, and N equal to V) is NE"},
    {kFast, ScalerKind::kTransparent, MutationScope::kRoutine, 4, "addq.w #2,%a0",
     "lea 2(%a0),%a0", "lea adds to all 32 bits and sets no flag, as addq to %a0 does"},
    {kFast, ScalerKind::kTransparent, MutationScope::kRoutine, 66, "bne.s", "bgt.s",
     "the colour test of bit 14 is reached only where a cmpi.w of mask bits 15 and 14 found bit "
     "14 set (after the AND block of bit 15, or from its skip block): the word minus the value "
     "lies below 0x4000, so N and V are clear, and after the btst GT is NE",
     "btst #14,%d0"},
};

// The equivalent's edit in the file's listing; false when the line is not there.
bool EditOf(const EquivalentMutant& equivalent, const AsmListing& listing, Edit* edit) {
  int first = 0;
  int end = 0;
  if (equivalent.scope == MutationScope::kRoutine) {
    const RoutineText* routine = RoutineOfHeight(listing, equivalent.height);
    if (routine == nullptr) return false;
    first = routine->first;
    end = routine->end;
  } else {
    first = listing.entries[static_cast<std::size_t>(equivalent.height / 2 - 1)].first;
    end = first + 4;
  }
  const std::string find = equivalent.find;
  for (int i = first; i < end; ++i) {
    const std::string& line = LineText(listing, i);
    if (line.compare(0, find.size(), find) != 0) continue;
    if (equivalent.after != nullptr && (i == first || LineText(listing, i - 1).rfind(equivalent.after, 0) != 0)) {
      continue;
    }
    *edit = Edit{i, 1, {equivalent.replace + line.substr(find.size())}};
    return true;
  }
  return false;
}

// The first call, over every pattern and incoming condition code, where the two blocks differ.
std::string FirstDifference(ScalerMachine* scaler, const LoadedBlock& mutant,
                            const LoadedBlock& original) {
  const std::vector<SourcePattern>& patterns = PatternsOf(scaler->kind);
  for (std::size_t slot = 0; slot < mutant.entry_heights.size(); ++slot) {
    const int entry = mutant.entry_heights[slot];
    for (Stub stub : {Stub::kFirst, Stub::kSecond}) {
      if (!(stub == Stub::kFirst ? mutant.first_stub : mutant.second_stub)) continue;
      const uint32_t offset =
          static_cast<uint32_t>(kEntryBytes * slot + (stub == Stub::kFirst ? 0 : kStubBytes));
      std::mt19937 random(StubSeed(scaler->kind, entry, stub));
      for (const SourcePattern& pattern : patterns) {
        for (uint32_t ccr = 0; ccr <= kM68kCcrMask; ++ccr) {
          std::mt19937 same = random;
          const CallOutcome a =
              RunPreparedCall(scaler, PrepareCall(mutant.table + offset, pattern, ccr, random));
          const CallOutcome b =
              RunPreparedCall(scaler, PrepareCall(original.table + offset, pattern, ccr, same));
          const std::string difference = CompareOutcomes(a, b);
          if (difference.empty()) continue;
          return "entry height " + std::to_string(entry) + ", " + StubName(stub) +
                 ", pattern \"" + pattern.name + "\", from " + DescribeCcr(ccr) + ": " +
                 difference;
        }
      }
    }
  }
  return "";
}

void CheckEquivalents(ScalerLayout layout, ScalerKind kind) {
  const LoadedScalerFile& loaded = LoadTargetFile(kind, layout);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  AsmListing listing;
  std::string error;
  ASSERT_TRUE(ReadAsmListing(loaded, &listing, &error)) << error;
  // Each equivalent, then the same routine or entry unmutated.
  std::vector<Mutant> mutants;
  std::vector<const EquivalentMutant*> listed;
  for (const EquivalentMutant& equivalent : kEquivalents) {
    if (equivalent.kind != kind || equivalent.layout != layout) continue;
    Edit edit;
    ASSERT_TRUE(EditOf(equivalent, listing, &edit))
        << loaded.path << ": no line starting \"" << equivalent.find << "\" at height "
        << equivalent.height;
    mutants.push_back(Mutant{"equivalent", equivalent.scope, equivalent.height, edit});
    mutants.push_back(
        Mutant{"unmutated", equivalent.scope, equivalent.height, Edit{edit.first, 0, {}}});
    listed.push_back(&equivalent);
  }
  std::vector<RejectedMutant> rejected;
  const bool ran = RunMutantBlocks(
      loaded, listing, mutants,
      [&](ScalerMachine* scaler, const std::vector<LoadedBlock>& blocks) {
        ASSERT_EQ(blocks.size(), mutants.size()) << "the equivalents fit one batch";
        std::vector<const LoadedBlock*> of_mutant(mutants.size());
        for (const LoadedBlock& block : blocks) of_mutant[block.mutant] = &block;
        for (std::size_t k = 0; k < listed.size(); ++k) {
          const LoadedBlock& mutant = *of_mutant[2 * k];
          LoadedBlock original = *of_mutant[2 * k + 1];
          original.first_stub = mutant.first_stub;
          original.second_stub = mutant.second_stub;
          // The unmutated copy passes the checks, so agreeing with it is behaving right.
          long calls = 0;
          EXPECT_EQ(CheckBlock(scaler, original, loaded, false, &calls), "")
              << DescribeMutant(loaded, listing, mutants[2 * k + 1]);
          EXPECT_EQ(FirstDifference(scaler, mutant, original), "")
              << DescribeMutant(loaded, listing, mutants[2 * k]) << ", said to be equivalent ("
              << listed[k]->why << "), differs";
        }
      },
      &rejected, &error);
  ASSERT_TRUE(ran) << error;
  for (const RejectedMutant& bad : rejected) {
    ADD_FAILURE() << "does not assemble: " << DescribeMutant(loaded, listing, mutants[bad.mutant])
                  << "\n" << bad.messages;
  }
}

class EquivalentMutants : public testing::TestWithParam<FileParam> {};

TEST_P(EquivalentMutants, BehaveLikeTheUnmutatedCode) {
  CheckEquivalents(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

INSTANTIATE_FOR_EACH_FILE(EquivalentMutants);

}  // namespace
