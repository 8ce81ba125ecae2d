/*
 * Loads the opaque and the transparent generated scaler file, each on first request. A load picks
 * the path from the environment or the build, then reads, splits and assembles, stopping at the
 * first step that fails. A failure is kept like a success, so callers check ok first.
 */
#include "scaler_files.h"

#include <cstdio>
#include <cstdlib>

#include "run_program.h"

const ScalerFile opaque_file = {
    ScalerKind::kOpaque, "opaque_scalers.c", "KORRIN_OPAQUE_SCALERS", KORRIN_OPAQUE_SCALERS_FILE,
    "ScalerJumpTable",   "__scale",          170,                     32 * 1024};

const ScalerFile transparent_file = {
    ScalerKind::kTransparent, "transparent_scalers.c",      "KORRIN_TRANSPARENT_SCALERS",
    KORRIN_TRANSPARENT_SCALERS_FILE, "TransScalerJumpTable", "__tr_scale",
    120,                      20 * 1024};

void PrintTo(ScalerKind kind, std::ostream* out) {
  *out << (kind == ScalerKind::kOpaque ? "opaque" : "transparent");
}

// Even heights from 2: a last height of 170 gives 85 entries, 120 gives 60.
int EntryCount(const ScalerFile& file) { return file.last_entry_height / 2; }

std::string PathOf(const ScalerFile& file) {
  const char* path = std::getenv(file.path_variable);
  return path != nullptr && *path != '\0' ? path : file.default_path;
}

namespace {

LoadedScalerFile Load(const ScalerFile& file) {
  LoadedScalerFile loaded;
  loaded.path = PathOf(file);
  std::string source;
  std::string error;
  if (!ReadWholeFile(loaded.path, &source, &error) ||
      !SplitGeneratedFile(source, &loaded.parts, &error) ||
      !AssembleText(ConfiguredToolPaths(), loaded.parts.asm_text, &loaded.code, &error,
                    loaded.path, loaded.parts.asm_first_line)) {
    loaded.error = loaded.path + ": " + error;
    return loaded;
  }
  loaded.ok = true;
  return loaded;
}

}  // namespace

const LoadedScalerFile& LoadScalerFile(const ScalerFile& file) {
  // Only the kind selects the file; the static then keeps its result, so changing the path
  // variable after the first call has no effect.
  if (file.kind == ScalerKind::kOpaque) {
    static const LoadedScalerFile opaque = Load(opaque_file);
    return opaque;
  }
  static const LoadedScalerFile transparent = Load(transparent_file);
  return transparent;
}

std::string RoutineLabel(const ScalerFile& file, int routine_height) {
  char label[32];
  // Zero-padded to three digits: height 2 in the opaque file gives __scale002.
  std::snprintf(label, sizeof label, "%s%03d", file.routine_prefix, routine_height);
  return label;
}
