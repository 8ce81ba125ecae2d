/*
 * Hands a freshly truncated file to the caller's writer, then judges success from the stream's
 * error flag and the result of the close.
 */
#include "output_file.h"

#include <cerrno>
#include <cstring>

bool WriteOutputFile(const char* program, const std::string& path,
                     const std::function<void(std::FILE*)>& write) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) {
    std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), std::strerror(errno));
    return false;
  }
  write(out);
  bool failed = std::ferror(out) != 0;
  // Buffered bytes may be written out only here, so a full disk can first show at the close.
  if (std::fclose(out) != 0) failed = true;
  if (failed) std::fprintf(stderr, "%s: write error on %s\n", program, path.c_str());
  return !failed;
}
