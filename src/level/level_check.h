#pragma once
// The designer's check of a level file: everything the loader refuses, and what
// would load but not play well: a fire ball or candle that starts inside a piece,
// glass the player must break, or a switch the player must press, under the HUD's
// bands, pieces cut off by the screen's edges, and places off the field.

#include <filesystem>
#include <string>
#include <vector>

#include "level/level_loader.h"

namespace wick {

// The field the camera shows at its smallest (1080 x 1920 at size 5), world units.
inline constexpr float kFieldHalfWidth = 2.8f;
inline constexpr float kFieldHalfHeight = 5.0f;
// Pieces stay this far inside the screen's edges: a wall cut off by the edge looks broken.
inline constexpr float kPieceHalfWidth = 2.7f;
// The HUD bands: the level number, home and replay above, the tool bar below.
inline constexpr float kTopBand = 4.4f;
inline constexpr float kToolBarBand = -3.0f;

// One line per problem ("FILE: FIELD: what is wrong"); empty when the file is good. A
// file named level_NN.json must say it is level NN.
std::vector<std::string> checkLevelFile(const std::filesystem::path& file);
// The play checks of a level that has already been read.
std::vector<std::string> checkLevelData(const LevelData& level, const std::string& source);

}  // namespace wick
