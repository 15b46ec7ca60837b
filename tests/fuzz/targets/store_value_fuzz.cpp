// Fuzzes the save store's value decoding: the first byte is the kind code, the rest
// the stored bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/store/save_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int code = static_cast<int8_t>(data[0]);
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string why;
  if (!wick::decodeStoredValue(code, bytes, &why) && why.empty()) __builtin_trap();
  return 0;
}
