// The pieces a finished stroke is made of: its outline simplified within a tolerance the
// eye cannot see, then cut into as few convex pieces as that outline allows.
#pragma once

#include <span>
#include <vector>

#include "platform/physics/geometry.h"

namespace wick::physics {

// How far the simplified outline may stray from the drawn one, as a fraction of the
// stroke's width (0.15 units wide: 0.015, about 3 pixels of a 29-pixel line).
inline constexpr float kStrokeToleranceOfWidth = 0.1f;
// A simplified segment spans at most this many drawn segments (bounds the work).
inline constexpr std::size_t kMaxSimplifiedSpan = 48;

// Rungs of a stroke kept by the simplification: indices into the sides, first and last
// always kept. A rung is dropped where every point of both sides between its kept
// neighbours lies within `tolerance` of the straight side between them.
std::vector<std::size_t> simplifiedRungs(std::span<const Vec2> minus, std::span<const Vec2> plus,
                                         float tolerance);

// Convex pieces of a stroke given by its sides (minus[i] and plus[i] are the ends of rung
// i): one quad per simplified segment, then neighbouring quads joined into pieces of up to
// 8 corners wherever their union is (nearly) convex. tolerance <= 0 uses
// kStrokeToleranceOfWidth of the median rung length.
std::vector<ConvexPiece> strokePieces(std::span<const Vec2> minus, std::span<const Vec2> plus,
                                      float tolerance = 0.0f);

}  // namespace wick::physics
