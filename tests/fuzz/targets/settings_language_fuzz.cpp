// Fuzzes the settings and language readers with the same text: each gives its values
// or one line, never more.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/services/localization.h"
#include "platform/services/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const wick::Settings s = wick::Settings::fromText(text, "settings.json", &error);
  if (!(s.volume >= 0.0f && s.volume <= 1.0f)) __builtin_trap();
  wick::Localization::Table terms;
  std::string name;
  bool rightToLeft = false;
  std::string separator;
  wick::Localization::readText(text, "en.json", terms, name, rightToLeft, separator,
                               [](const std::string& line) {
                                 if (line.empty() || line.find('\n') != std::string::npos)
                                   __builtin_trap();
                               });
  return 0;
}
