// Fuzzes the cloud record reader: any text gives a record or one error line; a record
// read writes back to a text that reads to the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "state/cloud_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto r = wick::ReadCloudRecord(text, &error)) {
    const std::string back = wick::CloudRecordToJson(*r);
    auto again = wick::ReadCloudRecord(back, &error);
    if (!again || wick::CloudRecordToJson(*again) != back) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
