// Tests run once for each generated file, as instances of their own: a suite parameterised by a
// file's layout and kind, instantiated once per layout with the layout's name first, so that a
// test's name says which file it checks ("Fast/Mutants.FaultsAreCaught/Opaque") and a filter
// or a ctest test can take one layout's.
#ifndef KORRIN_TESTS_TARGET_EACH_FILE_TEST_H
#define KORRIN_TESTS_TARGET_EACH_FILE_TEST_H

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "target_files.h"

using FileParam = std::tuple<ScalerLayout, ScalerKind>;

inline std::vector<FileParam> FilesOfLayout(ScalerLayout layout) {
  return {{layout, ScalerKind::kOpaque}, {layout, ScalerKind::kTransparent}};
}

inline std::string KindTestName(const testing::TestParamInfo<FileParam>& param_info) {
  return std::get<1>(param_info.param) == ScalerKind::kOpaque ? "Opaque" : "Transparent";
}

#define INSTANTIATE_FOR_EACH_FILE(suite)                                                           \
  INSTANTIATE_TEST_SUITE_P(Standard, suite,                                                        \
                           testing::ValuesIn(FilesOfLayout(ScalerLayout::kStandard)),              \
                           KindTestName);                                                          \
  INSTANTIATE_TEST_SUITE_P(Fast, suite, testing::ValuesIn(FilesOfLayout(ScalerLayout::kFast)),     \
                           KindTestName)

#endif  // KORRIN_TESTS_TARGET_EACH_FILE_TEST_H
