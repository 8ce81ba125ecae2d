/*
 * Turns the text of a generated scaler file into assembled code with the offsets of its jump table
 * and routines. Reading from disk is only a step in front: both loaders end in the same chain of
 * banner, split, assembly and table label, which stops at the first step that fails. `ok` is set
 * last, so the offset functions are meant for a file that came through the whole chain.
 */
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

namespace {

// "" when the text's banner names a program that writes `file`, in either layout, which it then
// gives; else why not.
std::string BannerFault(const ScalerFileDescription& file, const std::string& source,
                        ScalerLayout* layout) {
  const BannerIdentity banner = ReadBanner(source.data(), source.size());
  // A known program is not enough, as it may write another kind's file. On a fault `layout` is
  // left as the caller had it.
  if (banner.known && banner.kind == file.kind) {
    *layout = banner.layout;
    return "";
  }
  const std::string expected = "the " + std::string(file.name) + " file's programs are " +
                               BannerName(file, ScalerLayout::kStandard) + " and " +
                               BannerName(file, ScalerLayout::kFast);
  if (banner.program == nullptr) return "the text opens with no banner (" + expected + ")";
  const std::string named(banner.program, banner.program_length);
  const std::string what = banner.known ? std::string("the ") + DescriptionOf(banner.kind).name +
                                              " file's program"
                                        : std::string("no scaler program");
  return "its banner names \"" + named + "\", " + what + " (" + expected + ")";
}

}  // namespace

LoadedScalerFile LoadScalerText(const ScalerFileDescription& file, const std::string& path,
                                const std::string& source) {
  LoadedScalerFile loaded;
  loaded.file = &file;
  loaded.path = path;
  std::string error = BannerFault(file, source, &loaded.layout);
  // Each step works on what the one before it produced, so the order of the conditions matters.
  if (!error.empty() || !SplitGeneratedFile(source, &loaded.parts, &error) ||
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
  // Both parts are byte offsets: with the table at 0x40 and a stub 12 bytes into it, the result is
  // 0x4c.
  return loaded.table + static_cast<uint32_t>(StubOffset(entry_height, stub));
}

bool RoutineCodeOffset(const LoadedScalerFile& loaded, int routine_height, uint32_t* offset) {
  // The label is built from `loaded.file`; `*offset` keeps its old value when the label is
  // missing.
  const auto symbol = loaded.code.symbols.find(RoutineLabel(*loaded.file, routine_height));
  if (symbol == loaded.code.symbols.end()) return false;
  *offset = symbol->second;
  return true;
}
