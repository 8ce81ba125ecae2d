// Runs a generator with a time limit and keeps what it writes, byte for byte. The program runs in
// a process group of its own under a small guard process, and the whole group is killed when the
// run is over, when the time is up, when this process gets an ending signal (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT) and, by the guard, when this process dies in any other way (SIGKILL). So what
// the program starts goes with it, unless it leaves the group: a process that makes a group or
// session of its own is left running. Following those too would take a walk over every process
// (a Linux subreaper and /proc; no such thing on the other systems the step runs on), for
// programs that start nothing; a process that leaves its group has asked to be left alone, and
// make and a terminal's Ctrl-C leave it too.
#ifndef KORRIN_GENERATORS_SCALER_STEP_PROGRAM_RUN_H
#define KORRIN_GENERATORS_SCALER_STEP_PROGRAM_RUN_H

#include <string>

// How a run ended.
enum class RunEnd {
  kNotStarted,   // it could not be started (missing, a folder, not executable, no process)
  kEnded,        // it ended by itself, by exit or by a signal, and its streams closed
  kTimedOut,     // it was still running at the time limit
  kStreamsHeld,  // it ended, but a process it started still held a stream open at the time limit
  kTooMuch,      // it wrote more than kMostOutputMebibytes on a stream
};

struct ProgramRun {
  std::string output;  // its standard output, every byte
  std::string errors;  // its standard error
  RunEnd end = RunEnd::kNotStarted;
  std::string fault;  // empty when it ran to its end with status 0; otherwise what happened
};

// The moments of a run at which `at_phase` is called: the tests end the run there with a signal,
// which must take the program's whole group at every one of them.
enum class RunPhase {
  kStarted,        // the program's group is noted, its streams not yet read
  kStreamsClosed,  // both streams are closed
  kEnded,          // the program has ended and been waited for; its group is not yet killed
  kStopping,       // at the time limit or too much output, just before the group is killed
};
using RunPhaseHook = void (*)(RunPhase phase);

// Runs `program` without arguments, its standard input /dev/null, with a limit of `seconds`.
ProgramRun RunProgram(const std::string& program, int seconds, RunPhaseHook at_phase = nullptr);

#endif
