#include "program_entry.h"

#include <cerrno>
#include <cstring>

#include "banner.h"

int GeneratorMain(const GeneratorProgram& program) {
  // The numeric model is evaluated in integers (exact_arith.h), so the floating-point
  // environment needs no setting up and the output does not depend on it.
  // Static: the block is larger than a stack frame needs to be.
  static TextOut out;
  StartText(out, stdout);
  WriteBanner(out, program.name, program.revision_keyword);
  program.generate_scalers(out);
  FlushText(out);
  return FinishOutput(stdout, program.command, stderr);
}

int FinishOutput(std::FILE* out, const char* command, std::FILE* err) {
  // The writes themselves are not checked one by one: a stream remembers a failed write, and
  // glibc leaves errno as the failed write set it, since nothing else runs after it (the text
  // reaches the stream in a few large blocks, the last of them just before this call). Data still
  // buffered is written (and may fail) in fflush; fclose catches errors reported only at close.
  int error = 0;
  bool failed = false;
  if (std::fflush(out) != 0) {
    failed = true;
    error = errno;
  } else if (std::ferror(out)) {
    failed = true;
    error = errno;
  }
  errno = 0;
  if (std::fclose(out) != 0 && !failed) {
    failed = true;
    error = errno;
  }
  if (!failed) return 0;
  if (error != 0) {
    std::fprintf(err, "%s: write error: %s\n", command, std::strerror(error));
  } else {
    std::fprintf(err, "%s: write error\n", command);
  }
  return 1;
}
