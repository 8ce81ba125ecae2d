// engine_picture: runs the reference engine built for the Atari ST on the emulated ST, and the
// one built for the Amiga 500 on the emulated Amiga, as korrin-run runs them, and writes into a
// docs folder each one's test scene, as its screen shows it, as a PNG file
// (reference-engine-st.png, reference-engine-amiga.png), and reference-engine.md, with the ST's
// cycles of the drawing in both layouts (the second build folder holds the engine built with
// LAYOUT fast for the ST).
//   engine_picture <the engine's build folder> <the fast engine's build folder> <docs folder>
#include <cstdio>
#include <string>

#include "engine_page.h"
#include "engine_picture.h"
#include "engine_runs.h"
#include "output_file.h"
#include "png_image.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: engine_picture <the engine's build folder> <the fast engine's build "
                 "folder> <docs folder>\n");
    return 2;
  }
  const std::string docs = argv[3];
  StRunResult st;
  StRunResult st_fast;
  AmigaRunResult amiga;
  std::string error;
  if (!RunReferenceEngineOnSt(argv[1], &st, &error) ||
      !WritePng(docs + "/reference-engine-st.png", PictureOfScene(st.frame.words), &error) ||
      !RunReferenceEngineOnAmiga(argv[1], &amiga, &error) ||
      !WritePng(docs + "/reference-engine-amiga.png", PictureOfAmigaScene(amiga.frame.words),
                &error) ||
      !RunReferenceEngineOnSt(argv[2], &st_fast, &error)) {
    std::fprintf(stderr, "engine_picture: %s\n", error.c_str());
    return 1;
  }
  return WriteOutputFile("engine_picture", docs + "/reference-engine.md",
                         [&](std::FILE* out) {
                           WriteEnginePage(out, st.cycles, st_fast.cycles);
                         })
             ? 0
             : 1;
}
