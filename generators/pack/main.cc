// korrin-scaler-pack: writes an assembly source for the 68000: the packed table of one scaler
// file (--kind opaque|transparent) or the unpacker of a layout (--unpacker), for the standard
// layout or the fast one (--layout standard|fast, standard by default), in .text unless --section
// .data says otherwise; or (--sizes) a C header of the bytes a layout's tables unpack into. A
// table is written only when reading it back as the unpacker reads it gives the model's routines
// and entries; otherwise the program fails with the difference.
//
// To standard output, or with --output into a file that is rewritten only when it differs, as
// the build step of korrin_generate_scalers rewrites its files (korrin-scaler-step's file
// update: a temporary file flushed, read back and renamed into place); --lock names the build
// tree's lock file, held meanwhile, as the step holds it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "file_update.h"
#include "pack_source.h"
#include "program_entry.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: korrin-scaler-pack (--kind opaque|transparent | --unpacker | --sizes) "
               "[--layout standard|fast] [--section .text|.data] [--output <file> [--lock "
               "<file>]]\n");
  return 2;
}

int Failed(const std::string& what) {
  std::fprintf(stderr, "korrin-scaler-pack: %s\n", what.c_str());
  return 1;
}

struct Request {
  const char* kind = nullptr;
  bool unpacker = false;
  bool sizes = false;
  ScalerLayout layout = ScalerLayout::kStandard;
  const char* section = ".text";
};

// The source asked for, into `out`; "" or why it could not be made.
std::string WriteSource(TextOut& out, const Request& request) {
  std::string error;
  if (request.unpacker) {
    WriteUnpackerSource(out, request.layout, request.section);
  } else if (request.sizes) {
    if (!WriteUnpackedSizesSource(out, request.layout, &error)) {
      return "the tables do not unpack to the model: " + error;
    }
  } else {
    const ScalerKind kind =
        std::strcmp(request.kind, "transparent") == 0 ? ScalerKind::kTransparent
                                                      : ScalerKind::kOpaque;
    PackedTable table;
    if (!PackScalerFile(kind, request.layout, &table, &error)) {
      return "the table does not unpack to the model: " + error;
    }
    WritePackedTableSource(out, table, request.section);
  }
  return "";
}

// The source, made in memory, into `path` where it differs from what the file holds.
int WriteFile(const Request& request, const std::string& path, const std::string& lock) {
  if (!lock.empty()) {
    const std::string fault = LockFile(lock, stderr);
    if (!fault.empty()) return Failed(fault);
  }
  const std::string tag = TemporaryTag(lock, path);
  if (!lock.empty()) RemoveStaleTemporaries(path, tag);
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&buffer, &size);
  if (memory == nullptr) return Failed("no memory for the source");
  static TextOut out;
  StartText(out, memory);
  const std::string problem = WriteSource(out, request);
  FlushText(out);
  std::fclose(memory);
  const std::string content(buffer, size);
  std::free(buffer);
  if (!problem.empty()) return Failed(problem);
  std::string fault;
  if (FileHolds(path, content, fault)) return 0;
  if (!fault.empty()) return Failed(fault);
  fault = LockFolders({path}, stderr);
  std::vector<FileUpdate> updates = {{path, content, "", false, false}};
  if (fault.empty()) fault = ReplaceFiles(updates, {tag});
  if (!fault.empty()) return Failed(fault + " " + path + " is unchanged.");
  std::printf("Updated %s\n", path.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  const char* layout = "standard";
  std::string output;
  std::string lock;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--unpacker") == 0) {
      request.unpacker = true;
    } else if (std::strcmp(argv[i], "--sizes") == 0) {
      request.sizes = true;
    } else if (std::strcmp(argv[i], "--kind") == 0 && has_value) {
      request.kind = argv[++i];
    } else if (std::strcmp(argv[i], "--layout") == 0 && has_value) {
      layout = argv[++i];
    } else if (std::strcmp(argv[i], "--section") == 0 && has_value) {
      request.section = argv[++i];
    } else if (std::strcmp(argv[i], "--output") == 0 && has_value && output.empty()) {
      output = argv[++i];
    } else if (std::strcmp(argv[i], "--lock") == 0 && has_value && lock.empty()) {
      lock = argv[++i];
    } else {
      return Usage();
    }
  }
  const bool fast = std::strcmp(layout, "fast") == 0;
  const int sources = (request.unpacker ? 1 : 0) + (request.sizes ? 1 : 0) +
                      (request.kind != nullptr ? 1 : 0);
  if ((!fast && std::strcmp(layout, "standard") != 0) || sources != 1 ||
      (std::strcmp(request.section, ".text") != 0 && std::strcmp(request.section, ".data") != 0) ||
      (request.kind != nullptr && std::strcmp(request.kind, "opaque") != 0 &&
       std::strcmp(request.kind, "transparent") != 0) ||
      (!lock.empty() && output.empty())) {
    return Usage();
  }
  request.layout = fast ? ScalerLayout::kFast : ScalerLayout::kStandard;
  if (!output.empty()) return WriteFile(request, output, lock);
  static TextOut out;
  StartText(out, stdout);
  const std::string problem = WriteSource(out, request);
  FlushText(out);
  if (!problem.empty()) return Failed(problem);
  return FinishOutput(stdout, "korrin-scaler-pack", stderr);
}
