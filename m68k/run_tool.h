// Running the cross tools and the host compiler: a fixed argument vector handed straight to the
// program (no shell ever sees data), and a private scratch directory for the files they share.
#ifndef KORRIN_M68K_RUN_TOOL_H
#define KORRIN_M68K_RUN_TOOL_H

#include <string>
#include <vector>

#include "run_files.h"  // the tools' files: ReadWholeFile, WriteWholeFile, scratch directories

struct ToolRun {
  bool started = false;  // false: the program could not be run at all (see `failure`)
  int exit_status = -1;  // the exit status; -1 when it ended by a signal
  std::string out;       // everything it wrote to stdout
  std::string err;       // everything it wrote to stderr
  std::string failure;   // why it did not start or did not end normally
};

// Runs argv[0] (a path, not looked up in PATH) with the given arguments, stdin from /dev/null.
// Its output goes through files in `scratch_dir`.
ToolRun RunTool(const std::vector<std::string>& argv, const std::string& scratch_dir);

// True when the program ran and exited with status 0.
bool RanCleanly(const ToolRun& run);

// A description of a run for a failure message: the command, its status and its stderr.
std::string DescribeToolRun(const std::vector<std::string>& argv, const ToolRun& run);

#endif  // KORRIN_M68K_RUN_TOOL_H
