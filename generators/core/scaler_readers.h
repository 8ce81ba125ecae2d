// The model as the programs that read the generated files take it (the harness, the report,
// the tests): a walk's runs as a vector, a routine's label as a string. The generators
// themselves take the runs one by one and use the C library only (text_out.h), and their
// sources do not include this: the C++ library's headers would be most of their compile time.
#ifndef KORRIN_GENERATORS_CORE_SCALER_READERS_H
#define KORRIN_GENERATORS_CORE_SCALER_READERS_H

#include <string>
#include <vector>

#include "banner.h"
#include "scale_walk.h"
#include "scaler_tables.h"

// Every run of one height's walk, in order.
inline std::vector<ScaleRun> ScaleRunsOf(int height) {
  std::vector<ScaleRun> runs;
  ScaleWalk walk = StartScaleWalk(height);
  ScaleRun run{};
  while (NextScaleRun(walk, run)) runs.push_back(run);
  return runs;
}

// "__scale046", "__tr_scale118".
inline std::string RoutineLabel(const ScalerFileDescription& file, int routine_height) {
  char label[32];
  FormatRoutineLabel(label, sizeof label, file, routine_height);
  return label;
}

// "Brenwick", "Talvorn-fast": the banner's name of the program that writes a file in a layout.
inline std::string BannerName(const ScalerFileDescription& file, ScalerLayout layout) {
  char name[32];
  FormatBannerName(name, sizeof name, file, layout);
  return name;
}

// "opaque_scalers_fast.c": the name the build gives a file of a layout.
inline std::string FileNameOf(const ScalerFileDescription& file, ScalerLayout layout) {
  const std::string name = file.file_name;
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + DescriptionOf(layout).file_suffix + name.substr(dot);
}

#endif  // KORRIN_GENERATORS_CORE_SCALER_READERS_H
