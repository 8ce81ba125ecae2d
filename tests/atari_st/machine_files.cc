/*
 * Reads a generated scaler file, assembles its assembly part and finds its jump table.
 * LoadMachineFile runs Load once for each kind, and Load hands the text to AssembleMachineFile,
 * which can also be called directly with other text. Failures come back as a result with `ok`
 * false and the path in `error`.
 */
#include "machine_files.h"

#include <cstdlib>

#include "run_program.h"

const MachineFile opaque_machine_file = {ScalerKind::kOpaque, "KORRIN_OPAQUE_SCALERS",
                                         KORRIN_OPAQUE_SCALERS_FILE, "ScalerJumpTable", 170};
const MachineFile transparent_machine_file = {ScalerKind::kTransparent,
                                              "KORRIN_TRANSPARENT_SCALERS",
                                              KORRIN_TRANSPARENT_SCALERS_FILE,
                                              "TransScalerJumpTable", 120};

LoadedMachineFile AssembleMachineFile(const MachineFile& file, const std::string& path,
                                      const std::string& source) {
  LoadedMachineFile loaded;
  loaded.path = path;
  GeneratedFileParts parts;
  std::string error;
  // Assembling needs the parts that the split fills in, so it runs only if the split succeeded;
  // either one leaves its reason in `error`.
  if (!SplitGeneratedFile(source, &parts, &error) ||
      !AssembleText(ConfiguredToolPaths(), parts.asm_text, &loaded.code, &error, path,
                    parts.asm_first_line)) {
    loaded.error = path + ": " + error;
    return loaded;
  }
  auto table = loaded.code.symbols.find(file.table_label);
  if (table == loaded.code.symbols.end()) {
    loaded.error = path + ": no label " + file.table_label;
    return loaded;
  }
  loaded.table = table->second;
  // Set last, so that every earlier return leaves it false.
  loaded.ok = true;
  return loaded;
}

namespace {

LoadedMachineFile Load(const MachineFile& file) {
  const char* variable = std::getenv(file.path_variable);
  // A variable that is set but empty counts as not set.
  const std::string path = variable != nullptr && *variable != '\0' ? variable : file.default_path;
  std::string source;
  std::string error;
  if (!ReadWholeFile(path, &source, &error)) {
    LoadedMachineFile loaded;
    loaded.path = path;
    loaded.error = path + ": " + error;
    return loaded;
  }
  return AssembleMachineFile(file, path, source);
}

}  // namespace

// Only `file.kind` is looked at. A failed load is kept too, so changing the variable after the
// first call has no effect.
const LoadedMachineFile& LoadMachineFile(const MachineFile& file) {
  if (file.kind == ScalerKind::kOpaque) {
    static const LoadedMachineFile opaque = Load(opaque_machine_file);
    return opaque;
  }
  static const LoadedMachineFile transparent = Load(transparent_machine_file);
  return transparent;
}
