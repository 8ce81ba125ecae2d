// korrin-scaler-step: the build step of korrin_generate_scalers for one program. It makes the
// program's output file, and the sources derived from it, hold exactly what the program writes
// now, and leaves every file that already does alone, time stamp included:
//
//   korrin-scaler-step --kind opaque|transparent --program <generator> --output <file>
//                      [--asm <file>] [--c <file>] [--section .text|.data]
//                      [--timeout <seconds>] [--lock <file>]
//
// The program runs once, with a time limit (60 seconds unless --timeout says otherwise), and
// its output must be one complete fragment of its kind before anything is compared or written:
// what is written is what was checked and compared. --lock names a file of the build tree that
// the step holds locked while it works: runs of one tree wait for each other, and the temporary
// files an interrupted run of that tree left are removed. On failure the step says what happened
// and what became of each file, and exits 1; a misuse of its arguments exits 2.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "file_update.h"
#include "program_run.h"
#include "scaler_sources.h"

namespace {

struct StepArguments {
  std::string kind, program, output, assembly, c_part, section, lock;
  int seconds = 60;
};

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr,
               "korrin-scaler-step: %s\n"
               "usage: korrin-scaler-step --kind opaque|transparent --program <generator> --output <file>\n"
               "       [--asm <file>] [--c <file>] [--section .text|.data] [--timeout <seconds>] [--lock <file>]\n",
               problem.c_str());
  std::exit(2);
}

StepArguments ParseArguments(int argc, char** argv) {
  StepArguments arguments;
  std::string timeout = "60";
  struct Option {
    const char* name;
    std::string* value;
  };
  const Option options[] = {{"--kind", &arguments.kind},         {"--program", &arguments.program},
                            {"--output", &arguments.output},     {"--asm", &arguments.assembly},
                            {"--c", &arguments.c_part},          {"--section", &arguments.section},
                            {"--timeout", &timeout},             {"--lock", &arguments.lock}};
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    std::string* value = nullptr;
    for (const Option& option : options) {
      if (name == option.name) value = option.value;
    }
    if (value == nullptr) Usage("unknown argument '" + name + "'");
    if (i + 1 >= argc || std::string(argv[i + 1]).empty()) Usage("no value given after " + name);
    *value = argv[i + 1];
  }
  if (arguments.kind != kOpaqueFile.name && arguments.kind != kTransparentFile.name) {
    Usage("--kind is opaque or transparent");
  }
  if (arguments.program.empty() || arguments.output.empty()) Usage("--program and --output are needed");
  if (!arguments.section.empty() && arguments.section != ".text" && arguments.section != ".data") {
    Usage("--section is .text or .data");
  }
  char* end = nullptr;
  const long seconds = std::strtol(timeout.c_str(), &end, 10);
  if (*end != '\0' || seconds < 1 || seconds > 86400) Usage("--timeout is a whole number of seconds from 1 to 86400");
  arguments.seconds = static_cast<int>(seconds);
  return arguments;
}

// The failure's message, then what became of every file, on standard error; exit status 1.
[[noreturn]] void Fail(const std::string& what, const std::vector<std::string>& paths) {
  std::string states;
  for (const std::string& path : paths) {
    struct stat status {};
    states += "\n  " + path + (lstat(path.c_str(), &status) == 0 ? " is unchanged." : " was not created.");
  }
  std::fprintf(stderr, "korrin-scaler-step: %s\n%s\n", what.c_str(), states.c_str());
  std::exit(1);
}

// Whether two names are one file; an output that is the program, or this step, would destroy it.
bool SameFile(const std::string& one, const std::string& other) {
  struct stat first {}, second {};
  return stat(one.c_str(), &first) == 0 && stat(other.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string StandardErrorNote(const std::string& errors) {
  std::string text = errors;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.empty()) return " It wrote nothing on standard error.";
  return " It wrote on standard error:\n" + text;
}

}  // namespace

int main(int argc, char** argv) {
  const StepArguments arguments = ParseArguments(argc, argv);
  const ScalerFileDescription& file = arguments.kind == kOpaqueFile.name ? kOpaqueFile : kTransparentFile;
  std::vector<std::string> paths = {arguments.output};
  if (!arguments.assembly.empty()) paths.push_back(arguments.assembly);
  if (!arguments.c_part.empty()) paths.push_back(arguments.c_part);
  for (const std::string& path : paths) {
    if (SameFile(path, arguments.program) || SameFile(path, "/proc/self/exe")) {
      Fail(path + " is a program this step runs; it is not written over.", paths);
    }
  }

  if (!arguments.lock.empty()) {
    const std::string fault = LockFile(arguments.lock);
    if (!fault.empty()) Fail(fault, paths);
  }
  std::vector<std::string> tags;
  for (const std::string& path : paths) {
    tags.push_back(TemporaryTag(arguments.lock, path));
    if (!arguments.lock.empty()) RemoveStaleTemporaries(path, tags.back());
  }

  ProgramRun run = RunProgram(arguments.program, arguments.seconds);
  if (!run.fault.empty()) Fail(run.fault + (run.ended_by_itself ? StandardErrorNote(run.errors) : ""), paths);
  if (!run.errors.empty()) {
    std::fprintf(stderr, "korrin-scaler-step: %s succeeded and wrote on standard error:\n%s\n",
                 arguments.program.c_str(), run.errors.c_str());
  }
  const std::string fault = FindFragmentFault(file, run.output);
  if (!fault.empty()) {
    Fail("The output of " + arguments.program + " is not a complete " + arguments.kind + " scaler file: " + fault +
             ". Nothing was written.",
         paths);
  }

  std::vector<std::string> contents = {run.output};
  if (paths.size() > 1) {
    const DerivedSources derived = DeriveSources(run.output, arguments.section);
    if (!arguments.assembly.empty()) contents.push_back(derived.assembly);
    if (!arguments.c_part.empty()) contents.push_back(derived.c_part);
  }
  std::vector<FileUpdate> updates;
  std::vector<std::string> update_tags;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::string problem;
    if (!FileHolds(paths[i], contents[i], problem)) {
      if (!problem.empty()) Fail(problem, paths);
      updates.push_back({paths[i], contents[i], ""});
      update_tags.push_back(tags[i]);
    }
  }
  if (updates.empty()) return 0;
  const std::string write_fault = ReplaceFiles(updates, update_tags);
  if (!write_fault.empty()) Fail(write_fault, paths);
  for (const FileUpdate& update : updates) std::printf("Updated %s\n", update.path.c_str());
  return 0;
}
