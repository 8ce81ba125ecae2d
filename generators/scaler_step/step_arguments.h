// The build step's command line: its options read and checked before anything runs, so that a
// misuse is refused (exit status 2) without touching a file.
#ifndef KORRIN_GENERATORS_SCALER_STEP_STEP_ARGUMENTS_H
#define KORRIN_GENERATORS_SCALER_STEP_STEP_ARGUMENTS_H

#include <string>
#include <vector>

struct StepArguments {
  std::string kind;             // "opaque" or "transparent"
  std::string program;          // the generator to run
  std::string output;           // its output, byte for byte
  std::string assembly;         // the derived assembler source, or empty
  std::string c_part;           // the derived C part, or empty
  std::string section;          // the assembler source's first line, or empty for the output's own
  std::string lock;             // the build tree's lock file, or empty
  std::string timeout_setting;  // how the caller sets the time limit, for the message at the limit
  int seconds = 0;              // the time limit
};

// The usage text, with the limits of step_limits.h.
std::string UsageText();

// Whether `text` is a time limit the step takes, and its value: a whole number of seconds from
// kFewestSeconds to kMostSeconds in decimal digits, without a sign, blanks or leading zeros,
// exactly as korrin_generate_scalers takes KORRIN_SCALERS_TIMEOUT.
bool ParseSeconds(const std::string& text, int& seconds);

// Reads the options into `arguments`. Empty when they are complete and sound; otherwise the
// misuse in words.
std::string ParseStepArguments(int argc, const char* const* argv, StepArguments& arguments);

// The files the step writes: the output, then the assembler source and the C part if named.
std::vector<std::string> OutputPaths(const StepArguments& arguments);

// A misuse that only the paths show: a file path that names a folder ("", ".", ".." or a
// trailing slash), two paths of the step (the lock file among them) that name one directory
// entry however spelled, through linked folders too, or a file that is the program or this step
// itself. Empty when there is none.
std::string FindPathMisuse(const StepArguments& arguments);

#endif  // KORRIN_GENERATORS_SCALER_STEP_STEP_ARGUMENTS_H
