// write_scaler_geometry: where every scaler entry draws, as Markdown tables, CSV and the C header
// engines include (include/korrin/scaler_geometry.h).
//   write_scaler_geometry <geometry.md> <geometry.csv> <scaler_geometry.h>
#include <cstdio>
#include <vector>

#include "geometry.h"
#include "output_file.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: write_scaler_geometry <geometry.md> <geometry.csv> <scaler_geometry.h>\n");
    return 2;
  }
  const std::vector<EntryGeometry> entries = GeometryOfAllEntries();
  using GeometryWriter = void (*)(std::FILE*, const std::vector<EntryGeometry>&);
  const GeometryWriter writers[] = {WriteGeometryMarkdown, WriteGeometryCsv, WriteGeometryHeader};
  for (int i = 0; i < 3; ++i) {
    const GeometryWriter write = writers[i];
    if (!WriteOutputFile("write_scaler_geometry", argv[1 + i],
                         [&](std::FILE* out) { write(out, entries); })) {
      return 1;
    }
  }
  return 0;
}
