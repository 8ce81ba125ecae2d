// scaler_report: what every scaler costs on the 68000, as a Markdown table and an SVG chart.
//   scaler_report <opaque_scalers.c> <transparent_scalers.c> <report.md> <chart.svg>
#include <cstdio>
#include <string>
#include <vector>

#include "scaler_costs.h"

namespace {

bool WriteReportFile(const std::string& path, bool markdown, const std::vector<EntryCost>& costs,
                     const std::vector<FileSize>& sizes) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) {
    std::perror(path.c_str());
    return false;
  }
  if (markdown) {
    WriteMarkdownReport(out, costs, sizes);
  } else {
    WriteSvgChart(out, costs);
  }
  bool failed = std::ferror(out) != 0;
  if (std::fclose(out) != 0) failed = true;
  if (failed) std::fprintf(stderr, "scaler_report: write error on %s\n", path.c_str());
  return !failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: scaler_report <opaque_scalers.c> <transparent_scalers.c> <report.md> "
                 "<chart.svg>\n");
    return 2;
  }
  std::vector<EntryCost> costs;
  std::vector<FileSize> sizes;
  const ScalerFileDescription* files[] = {&kOpaqueFile, &kTransparentFile};
  for (int i = 0; i < 2; ++i) {
    std::string error;
    LoadedScalers* scalers = LoadScalers(*files[i], argv[1 + i], &error);
    FileSize size;
    bool ok = scalers != nullptr && MeasureAllEntries(scalers, &costs, &size, &error);
    FreeScalers(scalers);
    if (!ok) {
      std::fprintf(stderr, "scaler_report: %s\n", error.c_str());
      return 1;
    }
    sizes.push_back(size);
  }
  if (!WriteReportFile(argv[3], true, costs, sizes) || !WriteReportFile(argv[4], false, costs, sizes)) {
    return 1;
  }
  return 0;
}
