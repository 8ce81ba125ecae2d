// scaler_report: what every scaler costs on the 68000, at zero wait states and on an Atari ST
// (measured on the emulated machine and checked against the bus model), written into a docs
// folder as scaler-costs.md (for reading), scaler-costs.csv (for tools) and scaler-costs.svg
// (a chart); and on an Amiga 500 in its screen modes (the bus model, checked on the emulated
// machine), as scaler-costs-amiga.md and scaler-costs-amiga.csv.
//   scaler_report <opaque_scalers.c> <transparent_scalers.c> <docs folder>
#include <cstdio>
#include <string>
#include <vector>

#include "amiga_costs.h"
#include "report_file.h"
#include "scaler_costs.h"
#include "st_costs.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: scaler_report <opaque_scalers.c> <transparent_scalers.c> <docs folder>\n");
    return 2;
  }
  std::vector<EntryCost> costs;
  std::vector<FileSize> sizes;
  std::vector<AmigaEntryCost> amiga;
  const ScalerFileDescription* files[] = {&kOpaqueFile, &kTransparentFile};
  for (int i = 0; i < 2; ++i) {
    std::string error;
    LoadedScalers* scalers = LoadScalers(*files[i], argv[1 + i], &error);
    FileSize size;
    const bool ok = scalers != nullptr && MeasureAllEntries(scalers, &costs, &size, &error) &&
                    MeasureOnSt(scalers, &costs, &error) &&
                    MeasureOnAmiga(scalers, costs, &amiga, &error);
    FreeScalers(scalers);
    if (!ok) {
      std::fprintf(stderr, "scaler_report: %s\n", error.c_str());
      return 1;
    }
    sizes.push_back(size);
  }
  const std::string docs = argv[3];
  const bool ok =
      WriteReportFile("scaler_report", docs + "/scaler-costs.md",
                      [&](std::FILE* out) { WriteMarkdownReport(out, costs, sizes); }) &&
      WriteReportFile("scaler_report", docs + "/scaler-costs.csv",
                      [&](std::FILE* out) { WriteCsvReport(out, costs); }) &&
      WriteReportFile("scaler_report", docs + "/scaler-costs.svg", [&](std::FILE* out) { WriteSvgChart(out, costs); }) &&
      WriteReportFile("scaler_report", docs + "/scaler-costs-amiga.md",
                      [&](std::FILE* out) { WriteAmigaMarkdownReport(out, amiga, costs); }) &&
      WriteReportFile("scaler_report", docs + "/scaler-costs-amiga.csv",
                      [&](std::FILE* out) { WriteAmigaCsvReport(out, amiga); });
  return ok ? 0 : 1;
}
