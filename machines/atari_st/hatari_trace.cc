/*
 * Scans the emulator's output line by line and parses the first exception line, leaving the
 * caller's struct untouched when there is none.
 */
#include "hatari_trace.h"

#include <cstdlib>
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
    // Reads name and value in pairs, passing over unknown names; values are hexadecimal, unlike
    // the decimal vector.
    while (fields >> name >> value) {
      const uint32_t number = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 16));
      if (name == "currpc") exception->pc = number;
      if (name == "fault_e3") exception->fault = number;
    }
    return true;
  }
  return false;
}
