/*
 * Maps a kind and a layout to one of four generated files and loads each on first request. Calls
 * without a layout take the one the environment selects. The first index of both the target table
 * and the load cache is the layout (standard, fast) and the second the kind (opaque, transparent),
 * so the two must keep the same order.
 */
#include "target_files.h"

#include <cstdlib>
#include <cstring>

namespace {

// The standard transparent file stays below 20 KB; every other file below the 32 KB that a
// jmp's displacement reaches.
const TargetFile kTargets[2][2] = {
    {{&kOpaqueFile, TargetLayout::kStandard, "KORRIN_OPAQUE_SCALERS", KORRIN_OPAQUE_SCALERS_FILE,
      32 * 1024, false},
     {&kTransparentFile, TargetLayout::kStandard, "KORRIN_TRANSPARENT_SCALERS",
      KORRIN_TRANSPARENT_SCALERS_FILE, 20 * 1024, false}},
    {{&kOpaqueFile, TargetLayout::kFast, "KORRIN_OPAQUE_SCALERS", KORRIN_OPAQUE_SCALERS_FAST_FILE,
      32 * 1024, true},
     {&kTransparentFile, TargetLayout::kFast, "KORRIN_TRANSPARENT_SCALERS",
      KORRIN_TRANSPARENT_SCALERS_FAST_FILE, 32 * 1024, true}},
};

}  // namespace

void PrintTo(ScalerKind kind, std::ostream* out) { *out << DescriptionOf(kind).name; }

TargetLayout CheckedLayout() {
  const char* layout = std::getenv("KORRIN_SCALERS_LAYOUT");
  // Only the exact text "fast" selects the fast layout; unset or any other value means standard.
  return layout != nullptr && std::strcmp(layout, "fast") == 0 ? TargetLayout::kFast
                                                                 : TargetLayout::kStandard;
}

const char* LayoutName(TargetLayout layout) {
  return layout == TargetLayout::kFast ? "Fast" : "Standard";
}

void PrintTo(TargetLayout layout, std::ostream* out) { *out << LayoutName(layout); }

const TargetFile& TargetFileOf(ScalerKind kind, TargetLayout layout) {
  return kTargets[layout == TargetLayout::kFast ? 1 : 0][kind == ScalerKind::kOpaque ? 0 : 1];
}

const TargetFile& TargetFileOf(ScalerKind kind) { return TargetFileOf(kind, CheckedLayout()); }

std::string PathOf(const TargetFile& target) {
  const char* path = std::getenv(target.path_variable);
  // Both layouts share the same path variables, so the layout test keeps one file from standing in
  // for both: with the fast layout checked, KORRIN_OPAQUE_SCALERS replaces the fast opaque file,
  // and the standard one keeps its default path.
  const bool given = path != nullptr && *path != '\0' && target.layout == CheckedLayout();
  return given ? path : target.default_path;
}

const LoadedScalerFile& LoadTargetFile(ScalerKind kind, TargetLayout layout) {
  static LoadedScalerFile loaded[2][2];
  static bool done[2][2] = {};
  const int l = layout == TargetLayout::kFast ? 1 : 0;
  const int k = kind == ScalerKind::kOpaque ? 0 : 1;
  if (!done[l][k]) {
    const TargetFile& target = TargetFileOf(kind, layout);
    loaded[l][k] = LoadScalerFile(*target.file, PathOf(target));
    // Set whether or not the load succeeded, so a failed load is not tried again.
    done[l][k] = true;
  }
  return loaded[l][k];
}

const LoadedScalerFile& LoadTargetFile(ScalerKind kind) {
  return LoadTargetFile(kind, CheckedLayout());
}
