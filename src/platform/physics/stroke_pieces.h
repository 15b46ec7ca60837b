// The pieces a finished stroke is made of: its outline simplified within a tolerance the
// eye cannot see, then cut into as few convex pieces as that outline allows.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/physics/geometry.h"

namespace wick::physics {

// How far the simplified outline may stray from the drawn one, as a fraction of the
// stroke's width (0.15 units wide: 0.015, about 3 pixels of a 29-pixel line).
inline constexpr float kStrokeToleranceOfWidth = 0.1f;
// A simplified segment spans at most this many drawn segments (bounds the work).
inline constexpr std::size_t kMaxSimplifiedSpan = 24;

// The tolerance for a stroke whose first rung runs from minus to plus.
float strokeTolerance(Vec2 minus, Vec2 plus);

// Rungs of a stroke kept by the simplification: indices into the sides, first and last
// always kept. A rung is dropped where every point of both sides between its kept
// neighbours lies within `tolerance` of the straight side between them. Rungs with an
// unusable point are left out.
std::vector<std::size_t> simplifiedRungs(std::span<const Vec2> minus, std::span<const Vec2> plus,
                                         float tolerance);

// Convex pieces of a stroke given by its sides (minus[i] and plus[i] are the ends of rung
// i): one quad per simplified segment, then neighbouring quads joined into pieces of up to
// 8 corners wherever their union is (nearly) convex.
std::vector<ConvexPiece> strokePieces(std::span<const Vec2> minus, std::span<const Vec2> plus,
                                      float tolerance);

// The pieces of strokePieces() that no later rung can change, for a stroke still being
// drawn: only rungs below `finalRungs` are settled. Returns the pieces (the same as those
// strokePieces() gives first for the whole stroke) and sets `endRung` to the rung the last
// of them ends on (strokePieces() from there on gives the rest). Nothing when the settled
// rungs hold an unusable point or do not reach the end of a piece yet.
std::vector<ConvexPiece> settledStrokePieces(std::span<const Vec2> minus,
                                             std::span<const Vec2> plus, std::size_t finalRungs,
                                             float tolerance, std::size_t& endRung);

}  // namespace wick::physics
