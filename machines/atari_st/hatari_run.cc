/*
 * Turns a session into an emulator process and runs it; the run and the description both build
 * that process with HatariProcess, so a message shows the command line that was used.
 */
#include "hatari_run.h"


EmulatorChild HatariProcess(const HatariSession& session) {
  EmulatorChild process;
  process.command = {KORRIN_HATARI};
  for (const std::string& argument :
       HatariArguments(session.max_frames, session.start_script, session.options)) {
    process.command.push_back(argument);
  }
  // Comes after all the options, as a bare file name that resolves because the process runs in the
  // session's directory.
  process.command.push_back(session.program);
  const std::string& directory = session.directory;
  process.environment = HatariEnvironment(directory);
  process.folder = directory;
  process.output_path = directory + "/hatari.out";
  process.timeout_seconds = session.timeout_seconds;
  process.poll_milliseconds = 2;  // a run takes a few tenths of a second
  return process;
}

ChildOutcome RunHatari(const HatariSession& session) {
  return RunEmulatorChild(HatariProcess(session));
}

std::string DescribeHatariOutcome(const HatariSession& session, const ChildOutcome& outcome) {
  return DescribeChildOutcome(HatariProcess(session), outcome);
}
