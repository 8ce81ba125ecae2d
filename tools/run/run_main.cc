// korrin-run: an engine run on an emulated machine until it says its frame is done, the frame
// written as a PNG picture and as raw words (docs/run-engine.md).
//   korrin-run st <program.PRG> [--out <stem>] [--frames <n>] [--timeout <seconds>] [--colour]
//   korrin-run amiga <image.bin> [--out <stem>] [--frames <n>] [--timeout <seconds>]
// The engine writes a frame record (korrin/frame_record.h) when its frame is done; the run
// writes <stem>.png and <stem>.raw (frame by default) and says where the frame was. Without a
// record within the frames of emulated time (300, six seconds, by default) or the wall-clock
// timeout (60 s), or after an exception, it says what happened and exits with status 1. The
// emulators are Hatari and FS-UAE, from PATH or from KORRIN_HATARI and KORRIN_FS_UAE.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "amiga_run.h"
#include "run_files.h"
#include "st_run.h"

namespace {

constexpr const char* kUsage =
    "usage: korrin-run st <program.PRG> [--out <stem>] [--frames <n>] [--timeout <seconds>] "
    "[--colour]\n"
    "       korrin-run amiga <image.bin> [--out <stem>] [--frames <n>] [--timeout <seconds>]\n";

struct Arguments {
  std::string machine;
  std::string file;
  std::string stem = "frame";
  int frames = 300;
  int timeout_seconds = 60;
  bool colour = false;
};

bool ReadCount(const char* text, int most, int* value) {
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || number < 1 || number > most) return false;
  *value = static_cast<int>(number);
  return true;
}

bool ReadArguments(int argc, char** argv, Arguments* arguments) {
  if (argc < 3) return false;
  arguments->machine = argv[1];
  arguments->file = argv[2];
  if (arguments->machine != "st" && arguments->machine != "amiga") return false;
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    const bool has_value = i + 1 < argc;
    if (option == "--colour" && arguments->machine == "st") {
      arguments->colour = true;
    } else if (option == "--out" && has_value) {
      arguments->stem = argv[++i];
    } else if (option == "--frames" && has_value) {
      if (!ReadCount(argv[++i], 1000000, &arguments->frames)) return false;
    } else if (option == "--timeout" && has_value) {
      if (!ReadCount(argv[++i], 86400, &arguments->timeout_seconds)) return false;
    } else {
      return false;
    }
  }
  return true;
}

std::string Emulator(const char* variable, const char* name) {
  const char* path = std::getenv(variable);
  return path != nullptr && *path != '\0' ? path : name;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!ReadArguments(argc, argv, &arguments)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The machine's run: its frame, its record and, on the ST, what the video showed.
  std::string error;
  Frame frame;
  FrameRecord record;
  std::string shown;
  bool ran = false;
  if (arguments.machine == "st") {
    StRun run;
    run.program = arguments.file;
    run.hatari = Emulator("KORRIN_HATARI", "hatari");
    run.colour_monitor = arguments.colour;
    run.frames = arguments.frames;
    run.timeout_seconds = arguments.timeout_seconds;
    StRunResult result;
    ran = RunOnSt(run, &result, &error);
    frame = result.frame;
    record = result.record;
    static const char* const kResolutions[] = {"low", "medium", "high", "no"};
    char video[96];
    std::snprintf(video, sizeof video, "; the ST's video shows $%06x in %s resolution",
                  static_cast<unsigned>(result.video_base), kResolutions[result.resolution & 3]);
    shown = video;
  } else {
    AmigaRun run;
    run.image = arguments.file;
    run.fs_uae = Emulator("KORRIN_FS_UAE", "fs-uae");
    run.frames = arguments.frames;
    run.timeout_seconds = arguments.timeout_seconds;
    AmigaRunResult result;
    ran = RunOnAmiga(run, &result, &error);
    frame = result.frame;
    record = result.record;
  }
  const std::string png = arguments.stem + ".png";
  const std::string raw = arguments.stem + ".raw";
  if (!ran || !WriteWholeFile(png, PngFrame(frame), &error) ||
      !WriteWholeFile(raw, RawFrame(frame), &error)) {
    std::fprintf(stderr, "korrin-run: %s\n", error.c_str());
    return 1;
  }
  std::printf("korrin-run: %s: a frame of %d by %d pixels at $%06x%s: %s, %s\n",
              arguments.file.c_str(), 16 * frame.line_words, frame.lines,
              static_cast<unsigned>(record.frame), shown.c_str(), png.c_str(), raw.c_str());
  return 0;
}
