#pragma once
// Level files: everything about one level in assets/levels/level_NN.json (its pieces,
// the places of the fire ball, the candle and the engine switch, the tools it hands
// out, the bomb and pencil tuning), read into a plain description and built into the
// level's element. The format is described in assets/levels/README.md.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"

namespace wick {

// The highest number a level file can have: four blocks of twenty levels.
inline constexpr int kLastLevelNumber = 80;

// What a piece is; each kind brings its defaults (body, material, tag, look).
enum class PieceKind { Solid, Glass, Loose, Hinged, Engine };
enum class PieceShape { Box, Polygon, Circle };

// One placement of a machine part, relative to its rest placement.
struct PieceKeyframe {
  float time = 0.0f;  // seconds
  Vec2 move;          // offset from the piece's position
  float turn = 0.0f;  // radians added to the piece's rotation
};

struct LevelPiece {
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

// How a level treats the engine switch button.
enum class SwitchShow { None, Shown, Hidden };

// The fire ball: where it starts, its mass and the constant torque it spins with.
struct FireBallSection {
  Vec2 at{0.0f, 3.0f};
  float mass = 15.0f;
  float torque = 0.0f;
};

// The candle's place.
struct CandleSection {
  Vec2 at{0.0f, -2.0f};
};

// The engine switch: placed (shown or hidden) only in levels with an engine.
struct EngineSwitchSection {
  SwitchShow show = SwitchShow::None;
  Vec2 at;                // local position under the switch's parent, UI units
  bool engineOn = false;  // the engine runs from the start
};

// The tools the level hands out (its allotment row).
struct ToolsSection {
  int breaker = 0;
  int timerBombs = 0;
  int ink = 0;  // 100 is a full bar
};

// The timer bomb: its fuse, its body mass and the trigger its countdown label plays.
struct BombSection {
  float fuse = 3.0f;  // seconds
  float mass = 30.0f;
  std::string countdown;  // "3Sec", "8Sec" or empty (no trigger)
};

// The pencil: a finished stroke's mass is scaled by this factor.
struct PencilSection {
  float massFactor = 10.0f;
};

struct LevelData {
  int level = 0;  // 0 when the file does not say
  std::string title;
  std::string hint;
  FireBallSection fireBall;
  CandleSection candle;
  EngineSwitchSection engineSwitch;
  ToolsSection tools;
  BombSection bomb;
  PencilSection pencil;
  std::vector<LevelPiece> pieces;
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
std::vector<Vec2> pieceOutline(const LevelPiece& piece);
// The outline of a piece in world units (its place and rotation applied).
std::vector<Vec2> pieceOutlineInWorld(const LevelPiece& piece);
// Builds the pieces as children of `element` (inactive elements build their bodies
// when shown). Returns the piece objects in file order.
std::vector<GameObject*> buildPieces(Engine& engine, GameObject& element, const LevelData& level);

}  // namespace wick
