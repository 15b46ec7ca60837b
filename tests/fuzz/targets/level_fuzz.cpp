// Fuzzes the level-file reader: any bytes give a level or one error line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "level/level_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!wick::parseLevel(text, "fuzz", 0, &error)) {
    if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
  }
  return 0;
}
