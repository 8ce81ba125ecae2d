// packed_report: what the packed scalers cost on the 68000 model, the emulated Atari ST and the
// emulated Amiga 500, written into a docs folder as packed-scaler-costs.md; every unpacking it
// times checked against the assembled generated files first.
//   packed_report <opaque_scalers.c> <transparent_scalers.c> <opaque_scalers_fast.c>
//                 <transparent_scalers_fast.c> <docs folder>
#include <cstdio>
#include <string>
#include <vector>

#include "output_file.h"
#include "packed_costs.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: packed_report <opaque_scalers.c> <transparent_scalers.c> "
                 "<opaque_scalers_fast.c> <transparent_scalers_fast.c> <docs folder>\n");
    return 2;
  }
  std::vector<LoadedScalerFile> loaded;
  for (int i = 0; i < 4; ++i) {
    loaded.push_back(LoadScalerFile(i % 2 == 0 ? kOpaqueFile : kTransparentFile, argv[1 + i]));
    if (!loaded.back().ok) {
      std::fprintf(stderr, "packed_report: %s\n", loaded.back().error.c_str());
      return 1;
    }
  }
  std::vector<const LoadedScalerFile*> files;
  for (const LoadedScalerFile& file : loaded) files.push_back(&file);
  std::vector<PackedFileCosts> costs;
  PackedRuns runs;
  std::string error;
  if (!MeasurePackedCosts(files, &costs, &runs, &error)) {
    std::fprintf(stderr, "packed_report: %s\n", error.c_str());
    return 1;
  }
  return WriteOutputFile("packed_report", std::string(argv[5]) + "/packed-scaler-costs.md",
                         [&](std::FILE* out) { WritePackedCostsPage(out, costs); })
             ? 0
             : 1;
}
