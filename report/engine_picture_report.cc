// engine_picture: runs the reference engine built for the Atari ST on the emulated ST, and the
// one built for the Amiga 500 on the emulated Amiga, and writes each one's test scene, as its
// screen shows it, into a PNG file.
//   engine_picture <the engine's build folder> <ST picture.png> <Amiga picture.png>
#include <cstdio>
#include <string>

#include "amiga_engine_run.h"
#include "engine_picture.h"
#include "png_image.h"
#include "st_engine_run.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: engine_picture <the engine's build folder> <ST picture.png> "
                 "<Amiga picture.png>\n");
    return 2;
  }
  StEngineScreen st;
  AmigaEngineScreen amiga;
  std::string error;
  if (!RunEngineOnSt(argv[1], &st, &error) ||
      !WritePng(argv[2], PictureOfScene(st.words), &error) ||
      !RunEngineOnAmiga(argv[1], &amiga, &error) ||
      !WritePng(argv[3], PictureOfAmigaScene(amiga.words), &error)) {
    std::fprintf(stderr, "engine_picture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
