// What a call draws according to the geometry tables, for checking the words a program on the
// 68000 model drew.
#ifndef KORRIN_TESTS_EXAMPLES_GEOMETRY_DRAWING_H
#define KORRIN_TESTS_EXAMPLES_GEOMETRY_DRAWING_H

#include <cstdint>
#include <vector>

#include "geometry.h"

// Draws one call through stub 1 or 2 into `words`, word 0 being where %a0 points as the stub
// receives it: each word the stub writes gets the OR word where its row of `column` (as passed)
// is 1 and the AND word where it is 0; transparent words whose row of `mask` is 0 are left.
// Returns where %a0 points on return, in words.
int DrawByGeometry(const EntryGeometry& entry, int stub, uint32_t column, uint32_t mask,
                   uint16_t or_word, uint16_t and_word, uint16_t* words);

// The reference engine's test scene (test_scene.h) drawn by the geometry tables into its
// TEST_SCENE_PASSES passes `pass_stride` words apart, every pass filled with its band's
// background first and the words between passes left at zero.
std::vector<uint16_t> TestSceneByGeometry(int pass_stride);

#endif  // KORRIN_TESTS_EXAMPLES_GEOMETRY_DRAWING_H
