// The two layouts a scaler file's routines are written in, on their own, beside the kinds of
// file: the standard one, and the fast one whose blocks fall through or branch to the next
// (fast_layout.h). A file of either layout draws the same rows through the same jump table; the
// layout's names are its own facts and stand here once, for the programs, the report and the
// checks alike.
#ifndef KORRIN_GENERATORS_CORE_KINDS_SCALER_LAYOUT_H
#define KORRIN_GENERATORS_CORE_KINDS_SCALER_LAYOUT_H

enum class ScalerLayout { kStandard, kFast };

constexpr ScalerLayout kScalerLayouts[] = {ScalerLayout::kStandard, ScalerLayout::kFast};

struct ScalerLayoutDescription {
  ScalerLayout layout;
  const char* name;            // "standard" or "fast", as the report and messages name it
  const char* title;           // "Standard" or "Fast", where a name is capitalised (test names)
  const char* program_suffix;  // after the program's name: brenwick-fast, Brenwick-fast
  const char* file_suffix;     // before the file name's extension: opaque_scalers_fast.c
};

inline constexpr ScalerLayoutDescription kStandardLayout = {ScalerLayout::kStandard, "standard",
                                                            "Standard", "", ""};
inline constexpr ScalerLayoutDescription kFastLayout = {ScalerLayout::kFast, "fast", "Fast",
                                                        "-fast", "_fast"};

constexpr const ScalerLayoutDescription& DescriptionOf(ScalerLayout layout) {
  return layout == ScalerLayout::kFast ? kFastLayout : kStandardLayout;
}

#endif  // KORRIN_GENERATORS_CORE_KINDS_SCALER_LAYOUT_H
