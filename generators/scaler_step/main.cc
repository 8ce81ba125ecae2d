// korrin-scaler-step: the build step of korrin_generate_scalers for one program. It makes the
// program's output file, and the sources derived from it, hold exactly what the program writes
// now, and leaves every file that already does alone, time stamp and mode included (the usage
// text, step_arguments.cc, lists the options).
//
// The program runs once, with a time limit (--timeout, step_limits.h's default unless given),
// and its output must be one complete fragment of its kind before anything is compared or
// written: what is written is what was checked and compared. --lock names a file of the build
// tree that the step holds locked while it works: runs of one tree wait for each other, and the
// temporary files an interrupted run of that tree left are removed. The output folders are
// locked while the files are compared and replaced, so that runs of any tree that write one
// folder do it one after the other and a program's files come from one run. On failure the step
// says what happened and what became of each file, and exits 1; a misuse of its arguments exits
// 2 and touches nothing.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "file_update.h"
#include "program_run.h"
#include "scaler_sources.h"
#include "step_arguments.h"

namespace {

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr, "korrin-scaler-step: %s\n%s", problem.c_str(), UsageText().c_str());
  std::exit(2);
}

// The failure's message, then what became of every file, on standard error; exit status 1.
[[noreturn]] void Fail(const std::string& what, const std::vector<std::string>& paths,
                       const std::vector<FileUpdate>& updates = {}) {
  std::string states;
  for (const std::string& path : paths) {
    bool written = false;
    for (const FileUpdate& update : updates)
      written = written || (update.path == path && update.written);
    struct stat status {};
    states += "\n  " + path +
              (written                             ? " now holds the new output."
               : lstat(path.c_str(), &status) == 0 ? " is unchanged."
                                                   : " was not created.");
  }
  std::fprintf(stderr, "korrin-scaler-step: %s\n%s\n", what.c_str(), states.c_str());
  std::exit(1);
}

std::string StandardErrorNote(const std::string& errors) {
  std::string text = errors;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.empty()) return " It wrote nothing on standard error.";
  return " It wrote on standard error:\n" + text;
}

// What the message of a failed run adds: the program's standard error when it ended by itself,
// and how the time limit is set when it was stopped there.
std::string RunNote(const ProgramRun& run, const StepArguments& arguments) {
  if (run.end == RunEnd::kEnded) return StandardErrorNote(run.errors);
  if ((run.end == RunEnd::kTimedOut || run.end == RunEnd::kStreamsHeld) &&
      !arguments.timeout_setting.empty()) {
    return " The time limit is " + arguments.timeout_setting + ", in seconds.";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  StepArguments arguments;
  std::string problem = ParseStepArguments(argc, argv, arguments);
  if (problem.empty()) problem = FindPathMisuse(arguments);
  if (!problem.empty()) Usage(problem);
  const ScalerFileDescription& file =
      arguments.kind == kOpaqueFile.name ? kOpaqueFile : kTransparentFile;
  const std::vector<std::string> paths = OutputPaths(arguments);

  if (!arguments.lock.empty()) {
    const std::string fault = LockFile(arguments.lock, stderr);
    if (!fault.empty()) Fail(fault, paths);
  }
  std::vector<std::string> tags;
  for (const std::string& path : paths) {
    tags.push_back(TemporaryTag(arguments.lock, path));
    if (!arguments.lock.empty()) RemoveStaleTemporaries(path, tags.back());
  }

  const ProgramRun run = RunProgram(arguments.program, arguments.seconds);
  if (!run.fault.empty()) Fail(run.fault + RunNote(run, arguments), paths);
  if (!run.errors.empty()) {
    std::fprintf(stderr, "korrin-scaler-step: %s succeeded and wrote on standard error:\n%s\n",
                 arguments.program.c_str(), run.errors.c_str());
  }
  const std::string fault = FindFragmentFault(file, run.output);
  if (!fault.empty()) {
    Fail("The output of " + arguments.program + " is not a complete " + arguments.kind +
             " scaler file: " + fault + ". Nothing was written.",
         paths);
  }
  std::vector<std::string> contents = {run.output};
  if (paths.size() > 1) {
    const DerivedSources derived = DeriveSources(run.output, arguments.section);
    if (!arguments.assembly.empty()) contents.push_back(derived.assembly);
    if (!arguments.c_part.empty()) contents.push_back(derived.c_part);
  }

  const std::string folder_fault = LockFolders(paths, stderr);
  if (!folder_fault.empty()) Fail(folder_fault, paths);
  std::vector<FileUpdate> updates;
  std::vector<std::string> update_tags;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::string held_fault;
    if (!FileHolds(paths[i], contents[i], held_fault)) {
      if (!held_fault.empty()) Fail(held_fault, paths);
      updates.push_back({paths[i], contents[i], "", false, false});
      update_tags.push_back(tags[i]);
    }
  }
  if (updates.empty()) return 0;
  const std::string write_fault = ReplaceFiles(updates, update_tags);
  if (!write_fault.empty()) Fail(write_fault, paths, updates);
  for (const FileUpdate& update : updates) std::printf("Updated %s\n", update.path.c_str());
  return 0;
}
