#pragma once
// The cloud record: the part of the progress a backup carries, its JSON text, and
// the one reader that checks a stored text before a restore may use it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wick {

class _SingletonCloud {
 public:
  int32_t currentLevel = 0;
  std::vector<bool> LevelCleared = std::vector<bool>(1000, false);
  std::vector<int32_t> playerMaxScoreRecord = std::vector<int32_t>(61, 0);
  std::vector<bool> TutorialOnce = std::vector<bool>(3, false);
};

// The lengths a backup's arrays have, and the largest text a restore reads. A full
// backup is about 7 kB; anything far beyond that did not come from the game.
inline constexpr size_t kCloudLevelClearedLength = 1000;
inline constexpr size_t kCloudBestScoresLength = 61;
inline constexpr size_t kCloudTutorialLength = 3;
inline constexpr size_t kCloudTextMaxBytes = 64 * 1024;
// Levels a restored `currentLevel` may name.
inline constexpr int32_t kCloudLevelMin = 1;
inline constexpr int32_t kCloudLevelMax = 80;

// The record as one JSON object with the members in field order and no whitespace.
std::string CloudRecordToJson(const _SingletonCloud& record);

// Reads a stored text as a cloud record. Every member must be there with its type
// and length (integers within 32 bits, best scores not negative, the level 1..80);
// members of other names are ignored. On any fault: nullopt, and `error` holds one
// line naming what is wrong. Never throws.
std::optional<_SingletonCloud> ReadCloudRecord(std::string_view text, std::string* error);

}  // namespace wick
