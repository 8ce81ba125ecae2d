// The four generated files whose tables the checks unpack, by kind and layout, with the path of
// the file this build generates.
#ifndef KORRIN_TESTS_PACK_PACKED_FILES_H
#define KORRIN_TESTS_PACK_PACKED_FILES_H

#include <ostream>
#include <string>

#include "scaler_layout.h"
#include "scaler_tables.h"

struct PackedFile {
  ScalerKind kind;
  ScalerLayout layout;
  const char* path;
};

inline constexpr PackedFile kPackedFiles[] = {
    {ScalerKind::kOpaque, ScalerLayout::kStandard, KORRIN_OPAQUE_SCALERS_FILE},
    {ScalerKind::kTransparent, ScalerLayout::kStandard, KORRIN_TRANSPARENT_SCALERS_FILE},
    {ScalerKind::kOpaque, ScalerLayout::kFast, KORRIN_OPAQUE_SCALERS_FAST_FILE},
    {ScalerKind::kTransparent, ScalerLayout::kFast, KORRIN_TRANSPARENT_SCALERS_FAST_FILE},
};

// "opaqueStandard", for test names; "opaque standard" for messages.
inline std::string TitleOf(const PackedFile& file) {
  return std::string(DescriptionOf(file.kind).name) + DescriptionOf(file.layout).title;
}

// A parameterised test's name from its file.
template <typename ParamInfo>
std::string TestNameOf(const ParamInfo& info) {
  return TitleOf(info.param);
}

inline void PrintTo(const PackedFile& file, std::ostream* out) {
  *out << DescriptionOf(file.kind).name << " " << DescriptionOf(file.layout).name;
}

#endif  // KORRIN_TESTS_PACK_PACKED_FILES_H
