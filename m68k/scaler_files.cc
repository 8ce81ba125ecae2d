#include "scaler_files.h"

#include "run_tool.h"
#include "scaler_readers.h"

LoadedScalerFile LoadScalerFile(const ScalerFileDescription& file, const std::string& path) {
  std::string source;
  std::string error;
  if (!ReadWholeFile(path, &source, &error)) {
    LoadedScalerFile loaded;
    loaded.file = &file;
    loaded.path = path;
    loaded.error = path + ": " + error;
    return loaded;
  }
  return LoadScalerText(file, path, source);
}

LoadedScalerFile LoadScalerText(const ScalerFileDescription& file, const std::string& path,
                                const std::string& source) {
  LoadedScalerFile loaded;
  loaded.file = &file;
  loaded.path = path;
  std::string error;
  if (!SplitGeneratedFile(source, &loaded.parts, &error) ||
      !AssembleText(ConfiguredToolPaths(), loaded.parts.asm_text, &loaded.code, &error, path,
                    loaded.parts.asm_first_line)) {
    loaded.error = path + ": " + error;
    return loaded;
  }
  const auto table = loaded.code.symbols.find(file.table_label);
  if (table == loaded.code.symbols.end()) {
    loaded.error = path + ": no label " + file.table_label;
    return loaded;
  }
  loaded.table = table->second;
  loaded.ok = true;
  return loaded;
}

uint32_t StubCodeOffset(const LoadedScalerFile& loaded, int entry_height, int stub) {
  return loaded.table + static_cast<uint32_t>(StubOffset(entry_height, stub));
}

bool RoutineCodeOffset(const LoadedScalerFile& loaded, int routine_height, uint32_t* offset) {
  const auto symbol = loaded.code.symbols.find(RoutineLabel(*loaded.file, routine_height));
  if (symbol == loaded.code.symbols.end()) return false;
  *offset = symbol->second;
  return true;
}
