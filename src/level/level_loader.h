#pragma once
// Level files: the pieces of one level in assets/levels/level_NN.json, read into a
// plain description and built into the level's element. The format is described in
// assets/levels/README.md.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"

namespace wick {

// What a piece is; each kind brings its defaults (body, material, tag, look).
enum class PieceKind { Solid, Glass, Loose, Hinged, Engine };
enum class PieceShape { Box, Polygon, Circle };

// One placement of a machine part, relative to its rest placement.
struct PieceKeyframe {
  float time = 0.0f;  // seconds
  Vec2 move;          // offset from the piece's position
  float turn = 0.0f;  // radians added to the piece's rotation
};

struct PieceSpec {
  std::string name;
  PieceKind kind = PieceKind::Solid;
  PieceShape shape = PieceShape::Box;
  Vec2 size{1.0f, 1.0f};     // box
  std::vector<Vec2> points;  // polygon, around the position
  float radius = 0.5f;       // circle
  Vec2 position;
  float rotation = 0.0f;  // radians
  BodyType body = BodyType::Static;
  PhysicsMaterial material;
  float density = 1.0f;
  float mass = 0.0f;  // 0: from the shape and density
  std::string tag = "Untagged";
  bool breakable = false;
  std::optional<Vec2> pin;  // hinged panes: the point they swing about once free
  std::vector<PieceKeyframe> keyframes;
  bool loop = true;
  bool pingPong = true;
};

struct LevelData {
  int level = 0;  // 0 when the file does not say
  std::string title;
  std::vector<PieceSpec> pieces;
};

// Reads level text; on a problem returns nullopt with `error` naming the source and
// the field ("level_03.json: pieces[2].size: ..."). expectedLevel 0 skips the check
// of the file's "level" field.
std::optional<LevelData> parseLevel(const std::string& text, const std::string& source,
                                    int expectedLevel, std::string* error);
// Reads a level file (see parseLevel).
std::optional<LevelData> loadLevelFile(const std::filesystem::path& file, int expectedLevel,
                                       std::string* error);
// assets/levels/level_NN.json of a level.
std::filesystem::path levelFilePath(int level);

// The outline of a piece in its own local units (box corners, polygon points, or a
// circle as a polygon).
std::vector<Vec2> pieceOutline(const PieceSpec& piece);
// Builds the pieces as children of `element` (inactive elements build their bodies
// when shown). Returns the piece objects in file order.
std::vector<GameObject*> buildPieces(Engine& engine, GameObject& element, const LevelData& level);
// Loads the file of `level` into `element`; a missing or malformed file logs one line
// and builds nothing. Returns whether the file was read.
bool loadLevelInto(Engine& engine, GameObject& element, int level);

}  // namespace wick
