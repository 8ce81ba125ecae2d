// write_unpacked_files <folder>: unpacks every file's table in the 68000 model and writes the
// code as a generated file of the same name into the folder, for the target checks to take
// (KORRIN_SCALERS_FOLDER=<folder>, or KORRIN_OPAQUE_SCALERS=<folder>/opaque_scalers.c and so on).
// Fails, writing nothing for that file, when a table does not unpack or unpacks to other bytes
// than the assembled file's, or puts its jump table elsewhere: the suite's target checks run
// every entry on these files alone, once for the packed and the generated code.
#include <cstdio>
#include <string>

#include "packed_files.h"
#include "packed_scalers.h"
#include "run_tool.h"
#include "unpacked_file.h"

namespace {

// At an output address of its own for each file, none long-aligned.
constexpr uint32_t kBase = 0x30002;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_unpacked_files <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const PackedFile& file : kPackedFiles) {
    const LoadedScalerFile loaded = LoadScalerFile(DescriptionOf(file.kind), file.path);
    const PackedImage& image = PackedImageOf(file.kind, file.layout);
    std::string error = !loaded.ok ? loaded.error : image.error;
    UnpackMachine machine;
    UnpackOutcome outcome;
    if (error.empty() && OpenUnpackMachine(image, &machine, &error)) {
      outcome = RunUnpacker(&machine, kBase);
      CloseUnpackMachine(&machine);
      if (!outcome.returned) error = outcome.fault;
      if (error.empty() && outcome.jump_table == 0) error = "the unpacker refused the table";
      if (error.empty() && outcome.code != loaded.code.data) {
        error = "the unpacked code is not the assembled file's bytes";
      }
      if (error.empty() && outcome.jump_table != kBase + loaded.table) {
        error = "the jump table is not where the assembled file has it";
      }
    }
    const std::string name = file.path;
    const std::string path = folder + name.substr(name.rfind('/'));
    if (error.empty()) {
      const std::string text = UnpackedFileText(loaded, outcome.code, outcome.jump_table - kBase);
      WriteWholeFile(path, text, &error);
    }
    if (!error.empty()) {
      std::fprintf(stderr, "write_unpacked_files: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
