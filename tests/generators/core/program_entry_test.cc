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

// A stream whose writes succeed and whose close fails with `close_errno` (0: it succeeds), as a
// file system that reports a failed write back only at close (NFS, a full quota) makes it.
struct ClosingSink {
  int close_errno;
};

ssize_t AcceptWrite(void*, const char*, size_t size) { return static_cast<ssize_t>(size); }

int CloseWith(void* cookie) {
  const int close_errno = static_cast<ClosingSink*>(cookie)->close_errno;
  if (close_errno == 0) return 0;
  errno = close_errno;
  return -1;
}

std::string FinishedMessage(int close_errno, int* status) {
  ClosingSink sink{close_errno};
  std::FILE* out = fopencookie(&sink, "w", cookie_io_functions_t{nullptr, AcceptWrite, nullptr,
                                                                  CloseWith});
  std::fputs("__scale002:\n", out);
  char* text = nullptr;
  size_t size = 0;
  std::FILE* err = open_memstream(&text, &size);
  *status = FinishOutput(out, "brenwick", err);
  std::fclose(err);
  std::string message(text, size);
  std::free(text);
  return message;
}

TEST(FinishOutput, ACloseThatFailsIsAWriteError) {
  int status = -1;
  EXPECT_EQ(FinishedMessage(EIO, &status),
            std::string("brenwick: write error: ") + std::strerror(EIO) + "\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(FinishedMessage(0, &status), "");
  EXPECT_EQ(status, 0);
}

}  // namespace
