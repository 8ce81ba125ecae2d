// Runs a generator with a time limit and keeps what it writes, byte for byte.
#ifndef KORRIN_GENERATORS_SCALER_STEP_PROGRAM_RUN_H
#define KORRIN_GENERATORS_SCALER_STEP_PROGRAM_RUN_H

#include <string>

struct ProgramRun {
  std::string output;  // its standard output, every byte
  std::string errors;  // its standard error
  std::string fault;   // empty when it ran to its end with status 0; otherwise what happened
  bool ended_by_itself = false;  // it ran and ended (exit or a signal), not stopped by the step
};

// Runs `program` without arguments, its standard input /dev/null, in a process group of its own.
// When it has not ended after `seconds`, or has written more than 64 MiB on either stream, the
// whole group is killed and the fault says so.
ProgramRun RunProgram(const std::string& program, int seconds);

#endif
