/*
 * Puts the numbers and output of a failed machine run into words for error messages. Addresses are
 * looked up first by region, then by the nearest label within that region, and the emulator's own
 * complaints are picked out of its output by how a line begins.
 */
#include "machine_failures.h"

#include <cstdio>
#include <sstream>

#include "hex.h"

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
      // Vector 47 gives "TRAP #15 (vector 47)", while 24 gives "exception (vector 24)".
      name = vector >= 32 && vector < 48 ? "TRAP #" + std::to_string(vector - 32) : "exception";
  }
  return name + " (vector " + std::to_string(vector) + ")";
}

std::string NearestLabel(const std::map<std::string, uint32_t>& symbols, uint32_t offset) {
  const std::string* label = nullptr;
  uint32_t label_offset = 0;
  // The map is sorted by name, not by offset, so the whole of it is searched. Of several labels at
  // the same offset the first by name wins.
  for (const auto& [name, value] : symbols) {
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

std::string DescribeAddress(uint32_t address, const std::vector<ImageRegion>& regions) {
  for (const ImageRegion& region : regions) {
    // The first test keeps the subtraction from wrapping below zero, and subtracting avoids an
    // overflow that adding address and bytes could bring at the top of memory.
    if (address < region.address || address - region.address >= region.bytes) continue;
    const std::string label = NearestLabel(*region.symbols, address - region.address);
    return Hex(address) + " (" + (label.empty() ? "" : label + " in ") + region.name + ")";
  }
  return Hex(address);
}

std::string EmulatorComplaints(const std::string& output) {
  constexpr int kMostLines = 8;
  std::istringstream in(output);
  std::string line;
  std::string text;
  int shown = 0;
  while (std::getline(in, line) && shown < kMostLines) {
    if (line.compare(0, 4, "WARN") == 0 || line.compare(0, 5, "ERROR") == 0 ||
        line.compare(0, 5, "FATAL") == 0) {
      // The line break comes first, so the text can be appended straight to a message.
      text += "\n  " + line;
      ++shown;
    }
  }
  return text;
}
