/*
 * Prints the Markdown page about the test scene: its pictures, a description and a table of two
 * cycle counts. The scene is neither drawn nor timed here; the counts come from the caller, and
 * the number of faces from TEST_SCENE_PLACEMENTS.
 */
#include "engine_page.h"

#include "test_scene.h"

// The change is relative to the standard layout, so 200000 and 190000 cycles print as -5.0 %.
// `standard_cycles` has to be nonzero, as it is the divisor, and the casts keep the fraction that
// integer division would drop.
void WriteEnginePage(std::FILE* out, long standard_cycles, long fast_cycles) {
  std::fprintf(
      out,
      "# The reference engine's test scene\n\n"
      "What examples/reference-engine draws, as the emulated machines' screens show it after the\n"
      "engine has drawn it there (4 times enlarged): on the Atari ST,\n"
      "[reference-engine-st.png](reference-engine-st.png), and on the Amiga 500,\n"
      "[reference-engine-amiga.png](reference-engine-amiga.png), the same pixels.\n\n"
      "![The test scene on the ST](reference-engine-st.png)\n\n"
      "A face, 32 by 32 with a transparent border, drawn %d times at several heights through both\n"
      "stubs: in the upper band opaque, over nothing; in the lower band transparent, over a\n"
      "chequered background that shows around the face. Each is labelled in grey with its entry\n"
      "height and stub (\"112/2\"). The clipped heights (above 96) lose their top and bottom rows;\n"
      "the second stub of a height up to 96 draws at the top of the pass instead of the bottom.\n"
      "The suite compares every word of both screens with the scene as the geometry tables draw\n"
      "it.\n\n"
      "Drawing the scene on the ST (`DrawTestScene` from its first instruction to its return, the\n"
      "engine's own work included) takes:\n\n"
      "| layout | cycles | change |\n|---|---:|---:|\n"
      "| standard | %ld | |\n"
      "| fast | %ld | %+.1f %% |\n",
      TEST_SCENE_PLACEMENTS, standard_cycles, fast_cycles,
      100.0 * static_cast<double>(fast_cycles - standard_cycles) /
          static_cast<double>(standard_cycles));
}
