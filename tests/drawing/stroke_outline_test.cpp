// The stroke outline: vertex order, rung directions of the drawing and release
// forms, the width blend, and that reusing unchanged rungs gives exactly what a
// rebuild from scratch gives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "level/drawing_tool.h"

namespace wick::testing {
namespace {

constexpr float kQuarter = 1.5707964f;

std::vector<Vec2> fromScratch(std::span<const Vec2> p, float ws, float we, StrokeOutline::Form f,
                              float& angle) {
  StrokeOutline fresh;
  std::vector<Vec2> out;
  fresh.build(p, ws, we, f, angle, out);
  return out;
}

bool sameBits(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2)) == 0;
}

TEST(StrokeOutline, StraightStrokesHaveRungsAcrossTheirDirection) {
  struct Case {
    const char* name;
    Vec2 step;
  };
  const Case cases[] = {{"right", {0.1f, 0.0f}},
                        {"left", {-0.1f, 0.0f}},
                        {"up", {0.0f, 0.1f}},
                        {"down", {0.0f, -0.1f}},
                        {"diagonal", {0.07f, 0.07f}}};
  const float w = 0.2f;
  for (const auto& c : cases) {
    std::vector<Vec2> p;
    for (int i = 0; i < 6; ++i) p.push_back(Vec2{0.3f, -0.2f} + c.step * static_cast<float>(i));
    StrokeOutline outline;
    std::vector<Vec2> out;
    float angle = 0.0f;
    outline.build(p, w, w, StrokeOutline::Form::Release, angle, out);
    ASSERT_EQ(out.size(), 12u) << c.name;
    const float len = c.step.length();
    const Vec2 dir = c.step / len;
    // Direction angle: from each point back to its successor, turned a quarter.
    const float expected = std::atan2(p[4].y - p[5].y, p[4].x - p[5].x) + kQuarter;
    EXPECT_FLOAT_EQ(angle, expected) << c.name;
    // The plus side lies to the right of the way the stroke was drawn.
    EXPECT_NEAR(std::cos(angle), dir.y, 1e-5f) << c.name;
    EXPECT_NEAR(std::sin(angle), -dir.x, 1e-5f) << c.name;
    for (size_t i = 0; i < p.size(); ++i) {
      const Vec2 minus = out[p.size() - 1 - i];
      const Vec2 plus = out[p.size() + i];
      // Both sides half a width away, on a line through the point, across the stroke.
      EXPECT_NEAR(distance(minus, p[i]), w / 2, 1e-5f) << c.name << " rung " << i;
      EXPECT_NEAR(distance(plus, p[i]), w / 2, 1e-5f) << c.name << " rung " << i;
      EXPECT_NEAR((plus - minus).dot(dir), 0.0f, 1e-5f) << c.name << " rung " << i;
      EXPECT_NEAR(((plus + minus) * 0.5f - p[i]).length(), 0.0f, 1e-5f) << c.name;
    }
  }
}

TEST(StrokeOutline, DrawingFormStandsTheNewestRungUpright) {
  const std::vector<Vec2> p = {{0.0f, 0.0f}, {0.1f, 0.0f}, {0.2f, 0.05f}};
  StrokeOutline outline;
  std::vector<Vec2> out;
  float angle = -7.0f;
  outline.build(p, 0.1f, 0.1f, StrokeOutline::Form::Drawing, angle, out);
  // Last rung: straight below (minus, at the front) and above (plus, at the back).
  EXPECT_NEAR(out.front().x, 0.2f, 1e-6f);
  EXPECT_NEAR(out.front().y, 0.0f, 1e-6f);
  EXPECT_NEAR(out.back().x, 0.2f, 1e-6f);
  EXPECT_NEAR(out.back().y, 0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(angle, kQuarter);

  // The release form gives the last rung the direction of the pair before it.
  outline.build(p, 0.1f, 0.1f, StrokeOutline::Form::Release, angle, out);
  const float before = std::atan2(0.0f - 0.05f, 0.1f - 0.2f) + kQuarter;
  EXPECT_FLOAT_EQ(angle, before);
  EXPECT_NEAR(out.back().x, 0.2f + std::cos(before) * 0.05f, 1e-6f);
  EXPECT_NEAR(out.back().y, 0.05f + std::sin(before) * 0.05f, 1e-6f);

  // A single point: one upright rung.
  const std::vector<Vec2> one = {{1.0f, 2.0f}};
  outline.build(one, 0.1f, 0.3f, StrokeOutline::Form::Drawing, angle, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_NEAR(out[0].y, 1.95f, 1e-6f);
  EXPECT_NEAR(out[1].y, 2.05f, 1e-6f);
}

TEST(StrokeOutline, WidthRunsFromStartToEnd) {
  std::vector<Vec2> p;
  for (int i = 0; i < 5; ++i) p.push_back({0.25f * static_cast<float>(i), 0.0f});
  StrokeOutline outline;
  std::vector<Vec2> out;
  float angle = 0.0f;
  outline.build(p, 0.1f, 0.3f, StrokeOutline::Form::Release, angle, out);
  const float widths[] = {0.1f, 0.15f, 0.2f, 0.25f, 0.3f};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(distance(out[4 - i], out[5 + i]), widths[i], 1e-6f) << "rung " << i;
  }
}

// Point by point, as a stroke grows: the reusing builder and a fresh one agree
// bit for bit, with even and tapered widths, through sharp turns, doubling back
// and repeated points, after the input is cut back (as a discarded tail) and
// after an earlier point moved.
TEST(StrokeOutline, ReuseMatchesRebuildFromScratch) {
  struct Case {
    const char* name;
    float ws, we;
  };
  const Case cases[] = {{"even", 0.15f, 0.15f}, {"tapered", 0.3f, 0.05f}, {"zero", 0.0f, 0.0f}};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> step(-0.2f, 0.2f);
  for (const auto& c : cases) {
    StrokeOutline reusing;
    std::vector<Vec2> p = {{0.0f, 0.0f}};
    std::vector<Vec2> out;
    float angle = 0.0f;
    for (int i = 0; i < 120; ++i) {
      Vec2 next = p.back() + Vec2{step(rng), step(rng)};
      if (i % 17 == 5) next = p[p.size() / 2];  // back onto an earlier point
      if (i % 29 == 3) next = p.back();         // on top of the last one
      p.push_back(next);
      if (i % 41 == 40) p.resize(p.size() / 2);      // cut back
      if (i % 23 == 11) p[p.size() / 3].x += 0.01f;  // an earlier point moved
      const auto form = i % 9 == 8 ? StrokeOutline::Form::Release : StrokeOutline::Form::Drawing;
      reusing.build(p, c.ws, c.we, form, angle, out);
      float freshAngle = 0.0f;
      const auto expect = fromScratch(p, c.ws, c.we, form, freshAngle);
      ASSERT_TRUE(sameBits(out, expect)) << c.name << " at point " << p.size();
      if (p.size() > 1) {
        EXPECT_EQ(std::memcmp(&angle, &freshAngle, sizeof(float)), 0) << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace wick::testing
