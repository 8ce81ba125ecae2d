// engine_picture: runs the reference engine built for the Atari ST on the emulated ST and writes
// its test scene, as the screen shows it, into a PNG file.
//   engine_picture <the engine's build folder> <picture.png>
#include <cstdio>
#include <string>

#include "engine_picture.h"
#include "png_image.h"
#include "st_engine_run.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: engine_picture <the engine's build folder> <picture.png>\n");
    return 2;
  }
  StEngineScreen screen;
  std::string error;
  if (!RunEngineOnSt(argv[1], &screen, &error) ||
      !WritePng(argv[2], PictureOfScene(screen.words), &error)) {
    std::fprintf(stderr, "engine_picture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
