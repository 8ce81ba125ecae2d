// korrin-scaler-pack: writes, to standard output, an assembly source for the 68000: the packed
// table of one scaler file (--kind opaque|transparent), or the unpacker of a layout (--unpacker),
// for the standard layout or the fast one (--layout standard|fast, standard by default), in
// .text unless --section .data says otherwise. A table is written only when reading it back as
// the unpacker reads it gives the model's routines and entries; otherwise the program fails with
// the difference.
#include <cstdio>
#include <cstring>
#include <string>

#include "pack_source.h"
#include "program_entry.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: korrin-scaler-pack (--kind opaque|transparent | --unpacker) "
               "[--layout standard|fast] [--section .text|.data]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* kind = nullptr;
  const char* layout = "standard";
  const char* section = ".text";
  bool unpacker = false;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--unpacker") == 0) {
      unpacker = true;
    } else if (std::strcmp(argv[i], "--kind") == 0 && has_value) {
      kind = argv[++i];
    } else if (std::strcmp(argv[i], "--layout") == 0 && has_value) {
      layout = argv[++i];
    } else if (std::strcmp(argv[i], "--section") == 0 && has_value) {
      section = argv[++i];
    } else {
      return Usage();
    }
  }
  const bool fast = std::strcmp(layout, "fast") == 0;
  if ((!fast && std::strcmp(layout, "standard") != 0) || unpacker == (kind != nullptr) ||
      (std::strcmp(section, ".text") != 0 && std::strcmp(section, ".data") != 0)) {
    return Usage();
  }
  const ScalerLayout pack_layout = fast ? ScalerLayout::kFast : ScalerLayout::kStandard;
  static TextOut out;
  StartText(out, stdout);
  if (unpacker) {
    WriteUnpackerSource(out, pack_layout, section);
  } else {
    ScalerKind scaler_kind = ScalerKind::kOpaque;
    if (std::strcmp(kind, "transparent") == 0) {
      scaler_kind = ScalerKind::kTransparent;
    } else if (std::strcmp(kind, "opaque") != 0) {
      return Usage();
    }
    PackedTable table;
    std::string error;
    if (!PackScalerFile(scaler_kind, pack_layout, &table, &error)) {
      std::fprintf(stderr, "korrin-scaler-pack: the table does not unpack to the model: %s\n",
                   error.c_str());
      return 1;
    }
    WritePackedTableSource(out, table, section);
  }
  FlushText(out);
  return FinishOutput(stdout, "korrin-scaler-pack", stderr);
}
