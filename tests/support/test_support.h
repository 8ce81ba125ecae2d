// Shared helpers for the tests: run a writer into memory and look at its lines.
#ifndef KORRIN_TESTS_SUPPORT_TEST_SUPPORT_H
#define KORRIN_TESTS_SUPPORT_TEST_SUPPORT_H

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "text_out.h"

// Runs `write` on a text kept in memory and returns everything it wrote.
inline std::string CaptureText(const std::function<void(TextOut&)>& write) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&buffer, &size);
  if (memory == nullptr) return "<open_memstream failed>";
  auto out = std::make_unique<TextOut>();
  StartText(*out, memory);
  write(*out);
  FlushText(*out);
  std::fclose(memory);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// Runs a writer that takes a C stream.
inline std::string CaptureOutput(const std::function<void(std::FILE*)>& write) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&buffer, &size);
  if (memory == nullptr) return "<open_memstream failed>";
  write(memory);
  std::fclose(memory);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// Lines joined as SplitLines (the build step's, in scaler_sources.h) splits a text.
inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

#endif  // KORRIN_TESTS_SUPPORT_TEST_SUPPORT_H
