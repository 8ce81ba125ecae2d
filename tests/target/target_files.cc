#include "target_files.h"

#include <cstdlib>

namespace {

const TargetFile kOpaqueTarget = {&kOpaqueFile, "KORRIN_OPAQUE_SCALERS", KORRIN_OPAQUE_SCALERS_FILE,
                                  32 * 1024};
const TargetFile kTransparentTarget = {&kTransparentFile, "KORRIN_TRANSPARENT_SCALERS",
                                       KORRIN_TRANSPARENT_SCALERS_FILE, 20 * 1024};

}  // namespace

void PrintTo(ScalerKind kind, std::ostream* out) { *out << DescriptionOf(kind).name; }

const TargetFile& TargetFileOf(ScalerKind kind) {
  return kind == ScalerKind::kOpaque ? kOpaqueTarget : kTransparentTarget;
}

std::string PathOf(const TargetFile& target) {
  const char* path = std::getenv(target.path_variable);
  return path != nullptr && *path != '\0' ? path : target.default_path;
}

const LoadedScalerFile& LoadTargetFile(ScalerKind kind) {
  if (kind == ScalerKind::kOpaque) {
    static const LoadedScalerFile opaque = LoadScalerFile(kOpaqueFile, PathOf(kOpaqueTarget));
    return opaque;
  }
  static const LoadedScalerFile transparent =
      LoadScalerFile(kTransparentFile, PathOf(kTransparentTarget));
  return transparent;
}
