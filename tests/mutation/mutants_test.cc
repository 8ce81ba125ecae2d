// The target checks keep their teeth: every kind of one-line fault, planted in the text of each
// generated file (or of the files the environment variables name) at heights that cover every
// regime of the file, must make them fail. Each mutant runs only through the entries that reach
// what it changed, and stops at its first failing call; one that passes fails this test with
// its kind, height and line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "each_file_test.h"
#include "entry_layout.h"
#include "expected_effect.h"
#include "mutant_batch.h"
#include "run_tool.h"
#include "target_files.h"

namespace {

struct Regime {
  int routine_height;
  const char* regime;
};

// Where every kind is planted: at the first, a middle and the last of its sites in the routine,
// and at every site of the entries that jump to it. The kinds planted at every height add the
// other routines and entries.
const Regime kOpaqueRegimes[] = {
    {2, "a single run"},
    {4, "two runs: the first btst"},
    {24, "short, with tst.w and tst.b runs"},
    {64, "a step of exactly one source row"},
    {66, "the first of 66 to 94: a word beyond the pass"},
    {78, "runs the exact probe sums decide"},
    {94, "the last of 66 to 94"},
    {96, "48 rows, the last run cut; adda.w #0"},
    {98, "clipped to the view, no clip shift"},
    {100, "the first clip shift: lsr.l #1"},
    {106, "starting at row 3 by the double rounding"},
    {110, "two entries share the routine"},
    {130, "three entries share it; lsr.l #8"},
    {136, "the first swap and rol.l"},
    {166, "the last routine, three-row runs"},
};

const Regime kTransparentRegimes[] = {
    {2, "a single run"},
    {4, "two runs: a skip path"},
    {24, "short, with tst.w and tst.b runs"},
    {28, "the last routine of its own entry"},
    {30, "the first shared routine"},
    {62, "the last with every row a run of its own"},
    {66, "the first of 66 to 94: a word beyond the pass"},
    {78, "runs the exact probe sums decide"},
    {94, "entry 96 shares it, two bytes on"},
    {98, "two nops in both stubs"},
    {102, "lsr.l #1 of colour and mask"},
    {106, "starting at row 3 by the double rounding"},
    {118, "the last routine"},
};

bool IsRegime(ScalerKind kind, int routine_height) {
  const auto check = [routine_height](const auto& regimes) {
    for (const Regime& regime : regimes) {
      if (regime.routine_height == routine_height) return true;
    }
    return false;
  };
  return kind == ScalerKind::kOpaque ? check(kOpaqueRegimes) : check(kTransparentRegimes);
}

// The first, a middle and the last site of a routine: the first run, one in the thick of it,
// the last run. KORRIN_MUTATION_EVERY_SITE=1 plants every site instead, a longer run.
std::vector<Edit> ChosenSites(const std::vector<Edit>& sites) {
  static const bool every_site = [] {
    const char* value = std::getenv("KORRIN_MUTATION_EVERY_SITE");
    return value != nullptr && std::string(value) == "1";
  }();
  if (every_site || sites.size() <= 3) return sites;
  return {sites.front(), sites[sites.size() / 2], sites.back()};
}

std::vector<Mutant> PlantedMutants(const ScalerFileDescription& file, const AsmListing& listing) {
  std::vector<Mutant> mutants;
  for (const MutationKind& kind : MutationKinds()) {
    if (kind.scope == MutationScope::kRoutine) {
      for (const RoutineText& routine : listing.routines) {
        if (!kind.every_height && !IsRegime(file.kind, routine.height)) continue;
        for (const Edit& edit : ChosenSites(kind.sites(listing, routine.first, routine.end))) {
          mutants.push_back(Mutant{kind.name, kind.scope, routine.height, edit});
        }
      }
    } else if (kind.scope == MutationScope::kEntry) {
      for (const EntryText& entry : listing.entries) {
        const int routine = RoutineServingEntry(file.kind, entry.entry_height);
        if (!kind.every_height && !IsRegime(file.kind, routine)) continue;
        for (const Edit& edit : kind.sites(listing, entry.first, entry.first + 4)) {
          mutants.push_back(Mutant{kind.name, kind.scope, entry.entry_height, edit});
        }
      }
    }
  }
  return mutants;
}

// The whole file with one edit, as text.
std::string MutatedFile(const LoadedScalerFile& loaded, const AsmListing& listing,
                        const Edit& edit) {
  std::string text = loaded.parts.before_asm + "asm(\"";
  const int count = static_cast<int>(listing.lines.size());
  for (const std::string& line : ApplyEdit(listing.lines, 0, count, edit)) text += line + "\n";
  return text + "\");\n" + loaded.parts.after_asm;
}

// The target checks on a whole loaded file, up to the first failure.
std::string CheckWholeFile(const LoadedScalerFile& loaded, long* calls) {
  if (!loaded.ok) return "the file does not load: " + loaded.error;
  if (!loaded.code.assembler_messages.empty()) return "the assembler warns";
  ScalerMachine scaler;
  std::string error;
  if (!OpenScalerMachine(loaded.file->kind, loaded.path, loaded.code.data, &scaler, &error)) {
    return error;
  }
  std::string failure;
  for (int entry = 2; failure.empty() && entry <= loaded.file->last_entry_height; entry += 2) {
    const std::string label =
        RoutineLabel(*loaded.file, RoutineServingEntry(loaded.file->kind, entry));
    uint32_t routine = 0;
    if (!RoutineCodeOffset(loaded, RoutineServingEntry(loaded.file->kind, entry), &routine)) {
      failure = "no label " + label;
      break;
    }
    failure = CheckEntryJumps(loaded.code, StubCodeOffset(loaded, entry, 1), routine, label,
                              TargetFileOf(loaded.file->kind, loaded.layout).jump_first);
    for (int stub = 1; failure.empty() && stub <= 2; ++stub) {
      const StubVerdict verdict = CheckStub(&scaler, entry, stub == 1 ? Stub::kFirst : Stub::kSecond,
                                            StubCodeOffset(loaded, entry, stub), true);
      *calls += verdict.calls;
      failure = verdict.first_failure;
    }
  }
  CloseScalerMachine(&scaler);
  return failure;
}

struct KindCount {
  int planted = 0;
  int caught = 0;           // by a call, a layout check or the loading of the file
  int by_the_assembler = 0;  // the text no longer assembles, so the file fails to load
  long calls = 0;
};

void CheckMutantsAreCaught(ScalerLayout layout, ScalerKind kind) {
  const auto start = std::chrono::steady_clock::now();
  const LoadedScalerFile& loaded = LoadTargetFile(kind, layout);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const ScalerFileDescription& file = *loaded.file;
  AsmListing listing;
  std::string error;
  ASSERT_TRUE(ReadAsmListing(loaded, &listing, &error)) << error;

  // First an unmutated copy of every regime's routine and entries, checked in full: what a
  // mutant's block fails must be its fault, not the block's.
  std::vector<Mutant> mutants;
  const auto regimes = [kind]() -> std::vector<Regime> {
    if (kind == ScalerKind::kOpaque) return {std::begin(kOpaqueRegimes), std::end(kOpaqueRegimes)};
    return {std::begin(kTransparentRegimes), std::end(kTransparentRegimes)};
  }();
  for (const Regime& regime : regimes) {
    const RoutineText* routine = RoutineOfHeight(listing, regime.routine_height);
    ASSERT_NE(routine, nullptr) << loaded.path << ": no routine of height "
                                << regime.routine_height << " (" << regime.regime << ")";
    mutants.push_back(Mutant{"unmutated", MutationScope::kRoutine, routine->height,
                             Edit{routine->first, 0, {}}});
  }
  const std::size_t controls = mutants.size();
  for (Mutant& mutant : PlantedMutants(file, listing)) mutants.push_back(std::move(mutant));

  std::map<std::string, KindCount> counts;
  std::vector<std::string> survivors;
  long calls = 0;
  std::vector<RejectedMutant> rejected;
  const bool ran = RunMutantBlocks(
      loaded, listing, mutants,
      [&](ScalerMachine* scaler, const std::vector<LoadedBlock>& blocks) {
        for (const LoadedBlock& block : blocks) {
          const Mutant& mutant = mutants[block.mutant];
          if (block.mutant < controls) {
            const std::string failure = CheckBlock(scaler, block, loaded, false, &calls);
            EXPECT_EQ(failure, "") << "the unmutated copy fails in its batch: "
                                   << DescribeMutant(loaded, listing, mutant);
            continue;
          }
          KindCount& count = counts[mutant.kind];
          ++count.planted;
          const long before = calls;
          const bool caught = !CheckBlock(scaler, block, loaded, true, &calls).empty();
          count.calls += calls - before;
          if (caught) {
            ++count.caught;
          } else {
            survivors.push_back(mutant.kind + " survives: " +
                                DescribeMutant(loaded, listing, mutant));
          }
        }
      },
      &rejected, &error);
  ASSERT_TRUE(ran) << error;
  // A mutant the assembler rejects fails the target checks at loading, as the file would not
  // assemble; one rejected for anything but an error of its own lines is the batch's fault.
  for (const RejectedMutant& bad : rejected) {
    const Mutant& mutant = mutants[bad.mutant];
    if (bad.mutant < controls ||
        bad.messages.find("Error:") == std::string::npos) {
      ADD_FAILURE() << "does not assemble: " << DescribeMutant(loaded, listing, mutant) << "\n"
                    << bad.messages;
      continue;
    }
    KindCount& count = counts[mutant.kind];
    ++count.planted;
    ++count.by_the_assembler;
  }

  // Faults of the file as a whole: the mutated file itself, loaded as the checks load it.
  const std::string scratch = MakeScratchDirectory(&error);
  ASSERT_NE(scratch, "") << error;
  for (const MutationKind& mutation : MutationKinds()) {
    if (mutation.scope != MutationScope::kFile) continue;
    for (const Edit& edit : mutation.sites(listing, 0, static_cast<int>(listing.lines.size()))) {
      const std::string path = scratch + "/" + FileNameOf(file, layout);
      if (!WriteWholeFile(path, MutatedFile(loaded, listing, edit), &error)) {
        ADD_FAILURE() << error;
        continue;
      }
      KindCount& count = counts[mutation.name];
      ++count.planted;
      const Mutant mutant{mutation.name, MutationScope::kFile, 0, edit};
      if (!CheckWholeFile(LoadScalerFile(file, path), &calls).empty()) {
        ++count.caught;
      } else {
        survivors.push_back(std::string(mutation.name) + " survives: " +
                            DescribeMutant(loaded, listing, mutant));
      }
    }
  }
  RemoveScratchDirectory(scratch);

  for (const std::string& survivor : survivors) ADD_FAILURE() << survivor;
  int planted = 0;
  std::printf("%s: mutants by kind: planted, caught by the checks, rejected by the assembler, "
              "calls made\n",
              loaded.path.c_str());
  for (const auto& [name, count] : counts) {
    std::printf("  %-26s %5d %5d %5d %7ld\n", name.c_str(), count.planted, count.caught,
                count.by_the_assembler, count.calls);
    planted += count.planted;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("  %d mutants and %zu unmutated copies, %ld calls, in %.2f s\n", planted, controls,
              calls, seconds);
}

class Mutants : public testing::TestWithParam<FileParam> {};

TEST_P(Mutants, FaultsAreCaught) {
  CheckMutantsAreCaught(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

INSTANTIATE_FOR_EACH_FILE(Mutants);

}  // namespace
