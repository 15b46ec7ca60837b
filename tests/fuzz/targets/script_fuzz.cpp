// Fuzzes the input-script reader: any bytes give a script or one error line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto s = wick::InputScript::parse(text, "fuzz", &error)) {
    // What was read writes back and reads again to the same events.
    auto again = wick::InputScript::parse(s->toJson(), "again", &error);
    if (!again || again->events.size() != s->events.size()) __builtin_trap();
  } else if (error.empty() || error.find('\n') != std::string::npos) {
    __builtin_trap();
  }
  return 0;
}
