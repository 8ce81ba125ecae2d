// Shared helpers for the tests: run a writer into memory and look at its lines.
#ifndef KORRIN_TESTS_TEST_SUPPORT_H
#define KORRIN_TESTS_TEST_SUPPORT_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "scale_walk.h"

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

// Every run of one height's walk.
inline std::vector<ScaleRun> WalkOf(int height) {
  std::vector<ScaleRun> runs;
  ScaleWalk walk = StartScaleWalk(height);
  ScaleRun run{};
  while (NextScaleRun(walk, run)) runs.push_back(run);
  return runs;
}

// A generated file after its banner, written the way the program writes it (label numbers from
// 0), with the index of its jump-table label line.
struct GeneratedFile {
  std::vector<std::string> lines;
  std::size_t table;
};

inline GeneratedFile GenerateInMemory(void (*generate_scalers)(std::FILE*),
                                      const std::string& table_label) {
  label_nr = 0;
  GeneratedFile file;
  file.lines = SplitLines(CaptureOutput(generate_scalers));
  file.table = 0;
  while (file.table < file.lines.size() && file.lines[file.table] != table_label) ++file.table;
  return file;
}

// The four lines of the jump-table entry of an entry height.
inline std::string EntryText(const GeneratedFile& file, int height) {
  std::size_t at = file.table + 1 + static_cast<std::size_t>(height - 2) / 2 * 4;
  if (at + 4 > file.lines.size()) return "<no entry>";
  return JoinLines({file.lines.begin() + at, file.lines.begin() + at + 4});
}

#endif  // KORRIN_TESTS_TEST_SUPPORT_H
