#pragma once
// The one colour of the whole tree: float channels in 0..1, straight (not premultiplied)
// alpha. Objects, draw commands and the sprite painters all use it.

namespace wick {

// An RGBA colour, opaque white unless told otherwise.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  constexpr bool operator==(const Color&) const = default;

  static constexpr Color white(float alpha = 1.0f) { return {1.0f, 1.0f, 1.0f, alpha}; }
};

// Linear blend between two colours.
inline Color lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace wick
