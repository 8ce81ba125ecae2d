// Shared helpers for the tests: run a writer into memory and look at its lines.
#ifndef KORRIN_TESTS_TEST_SUPPORT_H
#define KORRIN_TESTS_TEST_SUPPORT_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Runs `write` on a temporary stream and returns everything it wrote.
inline std::string CaptureOutput(const std::function<void(std::FILE*)>& write) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return "<tmpfile failed>";
  write(file);
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  std::fclose(file);
  return text;
}

// Splits at line feeds; a final line feed does not start another line.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

#endif  // KORRIN_TESTS_TEST_SUPPORT_H
