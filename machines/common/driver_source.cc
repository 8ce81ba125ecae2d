/*
 * Turns a driver's template text into assembled code whose labels the host can look up.
 * WithRecordLoop has to come before FillInTemplate, because the lines it puts in hold placeholders
 * of their own.
 */
#include "driver_source.h"

std::string FillInTemplate(std::string text,
                           const std::vector<std::pair<std::string, uint32_t>>& values) {
  for (const auto& [name, value] : values) {
    const std::string key = "{" + name + "}";
    // The search goes on from the number just put in, which holds no brace. A placeholder without
    // a value in the list stays in the text.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
      text.replace(at, key.size(), std::to_string(value));
    }
  }
  return text;
}

std::string WithRecordLoop(std::string text) {
  const std::string line = "{NEXT_CALL}\n";
  const std::size_t at = text.find(line);
  if (at != std::string::npos) {
    text.replace(at, line.size(),
                 "next_call:\n"
                 "\tlea\tstate(%pc),%a5\n"
                 "\tmove.l\t{S_DONE}(%a5),%d0\n"
                 "\tcmp.l\t{S_COUNT}(%a5),%d0\n"
                 "\tbcc.w\tfinished\n"
                 "\tmovea.l\t{S_CURRENT}(%a5),%a6\n");
  }
  return text;
}

AssembledDriver AssembleDriver(const std::string& source, const char* name) {
  AssembledDriver driver;
  driver.ok = AssembleText(ConfiguredToolPaths(), source, &driver.code, &driver.error, name);
  return driver;
}

// A name that is not among the labels makes at() throw, so ask only a driver that assembled.
uint32_t DriverLabel(const AssembledDriver& driver, const char* name) {
  return driver.code.symbols.at(name);
}
