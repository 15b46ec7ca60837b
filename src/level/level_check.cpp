/*
 * Turns a level file into a list of problem lines, so an empty list means nothing was found. The
 * file path first loads the data, and a load failure ends the check with that single error. Loaded
 * data then goes through independent play checks that append to one list, so one run can report
 * several problems: first the two start positions, then each piece by its world outline, and last
 * the switch.
 */
#include "level/level_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/geometry/polygon.h"

namespace wick {

namespace {

constexpr float kFireBallRadius = 0.28f;  // as the level scene makes it
// A ball may rest on a piece: only a deeper overlap than this is a problem.
constexpr float kRestingOverlap = 0.05f;
constexpr float kUiUnitsPerWorldUnit = 192.0f;

// Walks the closed outline with j one corner behind i, starting at the last corner so the closing
// edge counts too. An empty outline skips the loop and gives infinity, which reads as touching
// nothing.
float distanceToOutline(const std::vector<Vec2>& poly, Vec2 p) {
  float best = std::numeric_limits<float>::infinity();
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    best = std::min(best, distanceToSegment(p, poly[j], poly[i]));
  return best;
}

std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string pieceName(const std::vector<LevelPiece>& pieces, size_t i) {
  return "pieces[" + std::to_string(i) + "] (" + pieces[i].name + ")";
}

// The limits themselves count as on the field; a NaN coordinate fails the comparison and counts as
// off it.
bool onField(Vec2 p) {
  return std::fabs(p.x) <= kFieldHalfWidth && std::fabs(p.y) <= kFieldHalfHeight;
}

// The number in a file name level_NN.json, 0 for any other name.
int numberInName(const std::filesystem::path& file) {
  const std::string n = file.filename().string();
  int level = 0;
  char tail[8] = {};
  // Both conversions must succeed, and the tail must be exactly "json": level_07.json gives 7,
  // while level_7.json5 gives 0. The width of 7 leaves room in tail for the terminating zero.
  if (std::sscanf(n.c_str(), "level_%d.%7s", &level, tail) == 2 && std::string(tail) == "json")
    return level >= 1 && level <= kLastLevelNumber ? level : 0;
  return 0;
}

}  // namespace

std::vector<std::string> checkLevelData(const LevelData& d, const std::string& source) {
  std::vector<std::string> out;
  auto say = [&](const std::string& field, const std::string& what) {
    out.push_back(source + ": " + field + ": " + what);
  };
  if (!onField(d.fireBall.at))
    say("fireBall.at", "the fire ball starts off the field (x -2.8 .. 2.8, y -5 .. 5)");
  if (!onField(d.candle.at))
    say("candle.at", "the candle stands off the field (x -2.8 .. 2.8, y -5 .. 5)");

  for (size_t i = 0; i < d.pieces.size(); ++i) {
    const LevelPiece& p = d.pieces[i];
    const std::vector<Vec2> outline = pieceOutlineInWorld(p);
    // The distance alone would miss a ball whose centre lies deep inside a large piece, hence the
    // polygon test. Outside, the limit is 0.28 - 0.05 = 0.23: a centre 0.25 from an edge passes,
    // one 0.2 away is reported.
    if (pointInPolygon(outline, d.fireBall.at) ||
        distanceToOutline(outline, d.fireBall.at) < kFireBallRadius - kRestingOverlap)
      say("fireBall.at", "the fire ball starts inside " + pieceName(d.pieces, i));
    if (pointInPolygon(outline, d.candle.at))
      say("candle.at", "the candle stands inside " + pieceName(d.pieces, i));
    float widest = 0;  // the x farthest from the middle, with its side's sign
    for (Vec2 v : outline)
      if (std::fabs(v.x) > std::fabs(widest)) widest = v.x;
    // The small tolerance keeps rounding in the world outline from flagging a piece placed exactly
    // at the limit. Only the farther side is named: corners at -2.9 and 2.75 report -2.9.
    if (std::fabs(widest) > kPieceHalfWidth + 1e-4f)
      say("pieces[" + std::to_string(i) + "]",
          "reaches x " + num(widest) + ", past the screen's edge (keep it within x -" +
              num(kPieceHalfWidth) + " .. " + num(kPieceHalfWidth) + ")");
    // Glass is what the player must tap; under a HUD band the tap goes to the HUD.
    if (p.tag == "Glass") {
      float top = -std::numeric_limits<float>::infinity();
      float bottom = std::numeric_limits<float>::infinity();
      for (Vec2 v : outline) {
        top = std::max(top, v.y);
        bottom = std::min(bottom, v.y);
      }
      if (top > kTopBand)
        say("pieces[" + std::to_string(i) + "]", "glass the player must break reaches y " +
                                                     num(top) + ", into the HUD band above y " +
                                                     num(kTopBand));
      if (bottom < kToolBarBand)
        say("pieces[" + std::to_string(i) + "]",
            "glass the player must break reaches y " + num(bottom) +
                ", into the tool bar band below y " + num(kToolBarBand));
    }
  }
  if (d.engineSwitch.show == SwitchShow::Shown) {
    // The switch is placed in UI units while the bands are in world units: a y of 864 becomes 4.5,
    // which is above 4.4 and is reported.
    const float y = d.engineSwitch.at.y / kUiUnitsPerWorldUnit;
    if (y > kTopBand || y < kToolBarBand)
      say("engineSwitch.at", "the switch the player must press sits in a HUD band (y " + num(y) +
                                 " in world units; keep it from " + num(kToolBarBand) + " to " +
                                 num(kTopBand) + ")");
  }
  return out;
}

std::vector<std::string> checkLevelFile(const std::filesystem::path& file) {
  std::string error;
  const auto data = loadLevelFile(file, numberInName(file), &error);
  if (!data) return {error};
  return checkLevelData(*data, file.string());
}

}  // namespace wick
