// The unpacker on the emulated Atari ST and Amiga 500, one emulator run each for all of this
// program's tests: every file's table at three bases, one of them read from an odd address,
// unpacks to exactly the assembled file's bytes and jump table on both machines; the committed
// costs page is what these runs measure; and with KORRIN_ST_UNPACKED and KORRIN_AMIGA_UNPACKED
// naming folders, each machine's unpacked code is written there as generated files, for the
// machine checks to take through their path variables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "packed_costs.h"
#include "packed_files.h"
#include "run_files.h"
#include "test_support.h"
#include "unpacked_file.h"

namespace {

struct Measured {
  std::vector<LoadedScalerFile> loaded;
  std::vector<PackedFileCosts> costs;
  PackedRuns runs;
  bool ok = false;
  std::string error;
};

const Measured& MeasuredOnce() {
  static const Measured measured = [] {
    Measured m;
    for (const PackedFile& file : kPackedFiles) {
      m.loaded.push_back(LoadScalerFile(DescriptionOf(file.kind), file.path));
      if (!m.loaded.back().ok) {
        m.error = m.loaded.back().error;
        return m;
      }
    }
    std::vector<const LoadedScalerFile*> files;
    for (const LoadedScalerFile& file : m.loaded) files.push_back(&file);
    m.ok = MeasurePackedCosts(files, &m.costs, &m.runs, &m.error);
    return m;
  }();
  return measured;
}

TEST(PackedOnMachines, EveryBaseGivesTheAssembledFile) {
  const Measured& measured = MeasuredOnce();
  ASSERT_TRUE(measured.ok) << measured.error;
  for (const PackedFileCosts& cost : measured.costs) {
    std::printf("%s %s: ST %ld cycles, Amiga %ld with the display off\n",
                DescriptionOf(cost.kind).name, DescriptionOf(cost.layout).name, cost.st_cycles,
                cost.amiga_cycles.front());
  }
}

TEST(PackedCostsPage, IsWhatIsMeasured) {
  const Measured& measured = MeasuredOnce();
  ASSERT_TRUE(measured.ok) << measured.error;
  const std::string fresh =
      CaptureOutput([&](std::FILE* out) { WritePackedCostsPage(out, measured.costs); });
  std::string kept;
  std::string error;
  ASSERT_TRUE(ReadWholeFile(std::string(KORRIN_DOCS_DIR) + "/packed-scaler-costs.md", &kept, &error))
      << error;
  EXPECT_TRUE(kept == fresh)
      << "docs/packed-scaler-costs.md is out of date: rebuild it with cmake --workflow --preset report";
}

// Each machine's unpacking of each file at its first base, as a generated file of its name.
TEST(UnpackedOnMachines, AreWrittenForTheMachineChecks) {
  const Measured& measured = MeasuredOnce();
  ASSERT_TRUE(measured.ok) << measured.error;
  const struct {
    const char* variable;
    const std::vector<MachineUnpackJob>& jobs;
    const std::vector<MachineUnpackResult>& results;
  } machines[] = {{"KORRIN_ST_UNPACKED", measured.runs.st_jobs, measured.runs.st},
                  {"KORRIN_AMIGA_UNPACKED", measured.runs.amiga_jobs, measured.runs.amiga}};
  for (const auto& machine : machines) {
    const char* folder = std::getenv(machine.variable);
    if (folder == nullptr) continue;
    for (std::size_t f = 0; f < measured.loaded.size(); ++f) {
      const LoadedScalerFile& loaded = measured.loaded[f];
      const std::size_t job = f * kPackedBasesPerFile;
      const std::string name = kPackedFiles[f].path;
      const std::string text =
          UnpackedFileText(loaded, machine.results[job].code,
                           machine.results[job].jump_table - machine.jobs[job].base);
      std::string error;
      EXPECT_TRUE(WriteWholeFile(folder + name.substr(name.rfind('/')), text, &error)) << error;
    }
  }
}

}  // namespace
