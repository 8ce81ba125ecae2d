#include "machine_files.h"

#include <cstdlib>

#include "run_program.h"

const MachineFile opaque_machine_file = {ScalerKind::kOpaque, "KORRIN_OPAQUE_SCALERS",
                                         KORRIN_OPAQUE_SCALERS_FILE, "ScalerJumpTable", 170};
const MachineFile transparent_machine_file = {ScalerKind::kTransparent,
                                              "KORRIN_TRANSPARENT_SCALERS",
                                              KORRIN_TRANSPARENT_SCALERS_FILE,
                                              "TransScalerJumpTable", 120};

namespace {

LoadedMachineFile Load(const MachineFile& file) {
  LoadedMachineFile loaded;
  const char* path = std::getenv(file.path_variable);
  loaded.path = path != nullptr && *path != '\0' ? path : file.default_path;
  std::string source;
  GeneratedFileParts parts;
  std::string error;
  if (!ReadWholeFile(loaded.path, &source, &error) ||
      !SplitGeneratedFile(source, &parts, &error) ||
      !AssembleText(ConfiguredToolPaths(), parts.asm_text, &loaded.code, &error, loaded.path,
                    parts.asm_first_line)) {
    loaded.error = loaded.path + ": " + error;
    return loaded;
  }
  auto table = loaded.code.symbols.find(file.table_label);
  if (table == loaded.code.symbols.end()) {
    loaded.error = loaded.path + ": no label " + file.table_label;
    return loaded;
  }
  loaded.table = table->second;
  loaded.ok = true;
  return loaded;
}

}  // namespace

const LoadedMachineFile& LoadMachineFile(const MachineFile& file) {
  if (file.kind == ScalerKind::kOpaque) {
    static const LoadedMachineFile opaque = Load(opaque_machine_file);
    return opaque;
  }
  static const LoadedMachineFile transparent = Load(transparent_machine_file);
  return transparent;
}
