#pragma once
// The one 2D vector of the whole tree: world and UI units in the engine and the physics,
// pixels in the drawing code, design units in the sprite painters.

#include <cmath>

namespace wick {

// A 2D point or vector.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;

  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
};

// Scaling with the factor first.
constexpr Vec2 operator*(float s, Vec2 v) {
  return {v.x * s, v.y * s};
}

// Dot product.
constexpr float dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

// z of the 3D cross product: positive when b turns counter-clockwise from a (y up).
constexpr float cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// Squared length.
constexpr float lengthSquared(Vec2 a) {
  return dot(a, a);
}

// Length.
inline float length(Vec2 a) {
  return std::sqrt(dot(a, a));
}

// True when both coordinates are finite numbers.
inline bool isFinite(Vec2 a) {
  return std::isfinite(a.x) && std::isfinite(a.y);
}

// Distance between two points.
inline float distance(Vec2 a, Vec2 b) {
  return (a - b).length();
}

// Rotates v by angle radians counter-clockwise (y up; clockwise on a y-down screen).
inline Vec2 rotate(Vec2 v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace wick
