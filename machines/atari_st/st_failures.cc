/*
 * Turns the emulator's text output and a program's symbols into the parts of an error message:
 * which exception was logged first, what its vector is called, which label lies at or before an
 * address, and what the emulator itself complained about.
 */
#include "st_failures.h"

#include <cstdio>
#include <sstream>

bool FirstTracedException(const std::string& output, TracedException* exception) {
  static const std::string kPrefix = "cpu exception ";
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    std::istringstream fields(line.substr(kPrefix.size()));
    *exception = TracedException{};
    fields >> exception->vector;
    std::string name;
    std::string value;
    // The rest of the line is read as pairs of a name and a hexadecimal value, in whatever order;
    // names other than currpc and fault_e3 are skipped.
    while (fields >> name >> value) {
      const uint32_t number = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 16));
      if (name == "currpc") exception->pc = number;
      if (name == "fault_e3") exception->fault = number;
    }
    return true;
  }
  return false;
}

std::string DescribeException(int vector) {
  std::string name;
  switch (vector) {
    case 2: name = "bus error"; break;
    case 3: name = "address error"; break;
    case 4: name = "illegal instruction"; break;
    case 5: name = "division by zero"; break;
    case 6: name = "CHK"; break;
    case 7: name = "TRAPV"; break;
    case 8: name = "privilege violation"; break;
    case 9: name = "trace"; break;
    case 10: name = "line-A instruction"; break;
    case 11: name = "line-F instruction"; break;
    default:
      // Vectors 32 to 47 belong to the 16 TRAP instructions, so 33 is TRAP #1.
      name = vector >= 32 && vector < 48 ? "TRAP #" + std::to_string(vector - 32) : "exception";
  }
  return name + " (vector " + std::to_string(vector) + ")";
}

std::string NearestLabel(const std::map<std::string, uint32_t>& symbols, uint32_t offset) {
  const std::string* label = nullptr;
  uint32_t label_offset = 0;
  for (const auto& [name, value] : symbols) {
    // The map is sorted by name, not by address, so the search goes through all symbols. With
    // labels at 0x100 and 0x140, offset 0x146 gives the second one plus 0x6. Of several names at
    // one address the first in name order wins.
    if (value <= offset && (label == nullptr || value > label_offset)) {
      label = &name;
      label_offset = value;
    }
  }
  if (label == nullptr) return "";
  if (offset == label_offset) return *label;
  char distance[16];
  std::snprintf(distance, sizeof distance, "+0x%x", offset - label_offset);
  return *label + distance;
}

std::string EmulatorComplaints(const std::string& output) {
  constexpr int kMostLines = 8;
  std::istringstream in(output);
  std::string line;
  std::string text;
  int shown = 0;
  // Stops after eight matching lines, so a flood of warnings can't bury the message they are added
  // to.
  while (std::getline(in, line) && shown < kMostLines) {
    if (line.compare(0, 4, "WARN") == 0 || line.compare(0, 5, "ERROR") == 0 ||
        line.compare(0, 5, "FATAL") == 0) {
      text += "\n  " + line;
      ++shown;
    }
  }
  return text;
}
