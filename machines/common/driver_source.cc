#include "driver_source.h"

std::string FillInTemplate(std::string text,
                           const std::vector<std::pair<std::string, uint32_t>>& values) {
  for (const auto& [name, value] : values) {
    const std::string key = "{" + name + "}";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
      text.replace(at, key.size(), std::to_string(value));
    }
  }
  return text;
}

AssembledDriver AssembleDriver(const std::string& source, const char* name) {
  AssembledDriver driver;
  driver.ok = AssembleText(ConfiguredToolPaths(), source, &driver.code, &driver.error, name);
  return driver;
}

uint32_t DriverLabel(const AssembledDriver& driver, const char* name) {
  return driver.code.symbols.at(name);
}
