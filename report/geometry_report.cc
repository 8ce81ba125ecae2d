// geometry_report: where every scaler entry draws, as Markdown tables, CSV and a C header.
//   geometry_report <geometry.md> <geometry.csv> <scaler_geometry.h>
#include <cstdio>
#include <vector>

#include "geometry.h"

namespace {

using GeometryWriter = void (*)(std::FILE*, const std::vector<EntryGeometry>&);

// Returns false after a message on stderr; a failed write can leave a partial file at `path`.
bool WriteGeometryFile(const char* path, GeometryWriter write,
                       const std::vector<EntryGeometry>& entries) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) {
    std::perror(path);
    return false;
  }
  write(out, entries);
  // Output is buffered, so a full disk may show only when fclose flushes. ferror has to be read
  // before it, as the stream is gone afterwards.
  bool failed = std::ferror(out) != 0;
  if (std::fclose(out) != 0) failed = true;
  if (failed) std::fprintf(stderr, "geometry_report: write error on %s\n", path);
  return !failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: geometry_report <geometry.md> <geometry.csv> <scaler_geometry.h>\n");
    return 2;
  }
  const std::vector<EntryGeometry> entries = GeometryOfAllEntries();
  // In the order of the arguments: writers[i] fills argv[1 + i]. The first failure ends the run
  // and leaves the files already written.
  const GeometryWriter writers[] = {WriteGeometryMarkdown, WriteGeometryCsv, WriteGeometryHeader};
  for (int i = 0; i < 3; ++i) {
    if (!WriteGeometryFile(argv[1 + i], writers[i], entries)) return 1;
  }
  return 0;
}
