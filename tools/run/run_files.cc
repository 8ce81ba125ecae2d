/*
 * Gives a run its temporary directory and moves whole files between disk and strings.
 * InScratchDirectory ties making, using and removing the directory together, so nothing the
 * callback leaves there can be read after it returns.
 */
#include "run_files.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

std::string MakeScratchDirectory(std::string* error) {
  const char* base = std::getenv("TMPDIR");
  const std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                              "/korrin-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable copy that ends in a zero
  // byte.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    *error = "cannot make a scratch directory from " + pattern + ": " + std::strerror(errno);
    return "";
  }
  return buffer.data();
}

void RemoveScratchDirectory(const std::string& path) {
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

bool InScratchDirectory(const std::function<bool(const std::string& directory)>& run,
                        std::string* error) {
  const std::string directory = MakeScratchDirectory(error);
  if (directory.empty()) return false;
  const bool ran = run(directory);
  RemoveScratchDirectory(directory);
  return ran;
}

bool ReadWholeFile(const std::string& path, std::string* text, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream content;
  // An empty file inserts nothing and sets the fail bit of content, not of the result: the text is
  // "" and the read succeeds.
  content << in.rdbuf();
  *text = content.str();
  return true;
}

bool WriteWholeFile(const std::string& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes what is still buffered, so the test below also catches a write that fails only
  // then.
  out.close();
  if (!out) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
