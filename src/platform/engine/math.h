#pragma once
// Small value types shared by the engine, the widgets and the game code: the one vector and
// colour (platform/geometry), blends and angles.

#include <cmath>
#include <cstdint>

#include "platform/geometry/color.h"
#include "platform/geometry/vec2.h"

namespace wick {

inline float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180.0f;

}  // namespace wick
