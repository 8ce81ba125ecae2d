// scaler_report: what every scaler costs on the 68000, at zero wait states and on an Atari ST
// (measured on the emulated machine and checked against the bus model), written into a docs
// folder as scaler-costs.md (for reading), scaler-costs.csv (for tools) and scaler-costs.svg
// (a chart); and on an Amiga 500 in its screen modes, as a caller pays them (the bus model,
// checked on the emulated machine), as scaler-costs-amiga.md and scaler-costs-amiga.csv.
//   scaler_report <opaque_scalers.c> <transparent_scalers.c> [<opaque_scalers_fast.c>
//                 <transparent_scalers_fast.c>] <docs folder>
// With the fast layout's files, the report gives both layouts and fails when a call of the fast
// layout costs more than the same call of the standard one.
#include <cstdio>
#include <string>
#include <vector>

#include "amiga_costs.h"
#include "output_file.h"
#include "scaler_costs.h"
#include "st_costs.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr,
                 "usage: scaler_report <opaque_scalers.c> <transparent_scalers.c> "
                 "[<opaque_scalers_fast.c> <transparent_scalers_fast.c>] <docs folder>\n");
    return 2;
  }
  std::vector<EntryCost> costs;
  std::vector<FileSize> sizes;
  std::vector<AmigaEntryCost> amiga;
  const ScalerFileDescription* files[] = {&kOpaqueFile, &kTransparentFile};
  std::vector<LoadedScalers*> loaded;
  std::string error;
  bool ok = true;
  for (int i = 0; ok && i < argc - 2; ++i) {
    LoadedScalers* scalers = LoadScalers(*files[i % 2], argv[1 + i], &error);
    FileSize size;
    ok = scalers != nullptr && MeasureAllEntries(scalers, &costs, &size, &error);
    if (scalers != nullptr) loaded.push_back(scalers);
    sizes.push_back(size);
  }
  // Every file's ST rows in the same emulator run, and its Amiga rows in the same runs.
  ok = ok && MeasureOnSt(loaded, &costs, &error) && MeasureOnAmiga(loaded, costs, &amiga, &error);
  for (LoadedScalers* scalers : loaded) FreeScalers(scalers);
  if (!ok) {
    std::fprintf(stderr, "scaler_report: %s\n", error.c_str());
    return 1;
  }
  const std::string slower = FastCallsThatCostMore(costs);
  if (!slower.empty()) {
    std::fprintf(stderr, "scaler_report: %s\n", slower.c_str());
    return 1;
  }
  const std::string docs = argv[argc - 1];
  ok = WriteOutputFile("scaler_report", docs + "/scaler-costs.md",
                      [&](std::FILE* out) { WriteMarkdownReport(out, costs, sizes); }) &&
      WriteOutputFile("scaler_report", docs + "/scaler-costs.csv",
                      [&](std::FILE* out) { WriteCsvReport(out, costs); }) &&
      WriteOutputFile("scaler_report", docs + "/scaler-costs.svg", [&](std::FILE* out) { WriteSvgChart(out, costs); }) &&
      WriteOutputFile("scaler_report", docs + "/scaler-costs-amiga.md",
                      [&](std::FILE* out) { WriteAmigaMarkdownReport(out, amiga, costs); }) &&
      WriteOutputFile("scaler_report", docs + "/scaler-costs-amiga.csv",
                      [&](std::FILE* out) { WriteAmigaCsvReport(out, amiga); });
  return ok ? 0 : 1;
}
