// How a generator program ends its output: every failed write, also one that only the close of
// the stream reports, gives exit status 1 and one line on the error stream.
#include "program_entry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/types.h>

namespace {

// A stream whose writes fail with `write_errno` and whose close fails with `close_errno` (0: it
// succeeds). A close that fails after good writes is what a file system that reports a failed
// write back only at close (NFS, a full quota) makes of it.
struct FailingSink {
  int write_errno;
  int close_errno;
};

ssize_t WriteTo(void* cookie, const char*, size_t size) {
  const int write_errno = static_cast<FailingSink*>(cookie)->write_errno;
  if (write_errno == 0) return static_cast<ssize_t>(size);
  errno = write_errno;
  return -1;
}

int CloseSink(void* cookie) {
  const int close_errno = static_cast<FailingSink*>(cookie)->close_errno;
  if (close_errno == 0) return 0;
  errno = close_errno;
  return -1;
}

struct Finished {
  int status;
  std::string message;
};

Finished FinishInto(FailingSink sink) {
  std::FILE* out = fopencookie(&sink, "w", cookie_io_functions_t{nullptr, WriteTo, nullptr,
                                                                  CloseSink});
  std::fputs("__scale002:\n", out);
  char* text = nullptr;
  size_t size = 0;
  std::FILE* err = open_memstream(&text, &size);
  const int status = FinishOutput(out, "brenwick", err);
  std::fclose(err);
  Finished finished{status, std::string(text, size)};
  std::free(text);
  return finished;
}

std::string WriteError(int error) {
  return std::string("brenwick: write error: ") + std::strerror(error) + "\n";
}

TEST(FinishOutput, EveryFailedWriteIsOneWriteErrorAndStatus1) {
  const struct {
    const char* what;
    FailingSink sink;
    Finished expected;
  } cases[] = {
      {"good writes and close", {0, 0}, {0, ""}},
      {"a close that fails after good writes", {0, EIO}, {1, WriteError(EIO)}},
      {"a write that fails when the buffer is flushed", {ENOSPC, 0}, {1, WriteError(ENOSPC)}},
      // The first error is the one reported, once.
      {"a failed write, then a failed close", {ENOSPC, EIO}, {1, WriteError(ENOSPC)}},
  };
  for (const auto& c : cases) {
    const Finished finished = FinishInto(c.sink);
    EXPECT_EQ(finished.status, c.expected.status) << c.what;
    EXPECT_EQ(finished.message, c.expected.message) << c.what;
  }
}

}  // namespace
