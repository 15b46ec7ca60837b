#pragma once
// Scripted input: the versioned JSON form shared by --script, --record, the level
// solutions and the gameplay tests.
//
//   {"version": 1, "events": [
//     {"frame": 10, "touch": "down", "world": [0.0, 2.0]},
//     {"frame": 11, "touch": "move", "screen": [540, 900]},
//     {"frame": 40, "touch": "up", "world": [1.0, 2.0]},
//     {"frame": 60, "tap": "PencilButton"},
//     {"frame": 90, "key": "escape"}]}
//
// Frames count from the first frame of the run (0). A touch is held at its last
// position from "down" until "up"; "move" changes the held position. "world" goes
// through the main camera, "screen" is in pixels of the virtual screen (y down).
// "tap" is a down and an up one frame apart on the centre of the active widget or
// collider of the named object.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace wick {

struct ScriptEvent {
  enum class Type { TouchDown, TouchMove, TouchUp, Tap, Key };
  int frame = 0;
  Type type = Type::TouchDown;
  bool worldSpace = true;  // position is in world units, else screen pixels
  Vec2 position;
  std::string target;  // object name of a tap
  Key key = Key::Escape;
};

struct InputScript {
  int version = 1;
  std::vector<ScriptEvent> events;  // sorted by frame, stable

  // Parses a script; on failure `error` says where (file, position or event index).
  static std::optional<InputScript> parse(const std::string& text, const std::string& source,
                                          std::string* error);
  static std::optional<InputScript> load(const std::filesystem::path& file, std::string* error);
  // The script as JSON text in the same form.
  std::string toJson() const;
  // The last frame named by an event (-1 when empty).
  int lastFrame() const;
  // A copy with every event shifted by frames and every position by offset.
  InputScript shifted(int frames, Vec2 offset) const;
};

// Turns a script into each frame's input. Taps are aimed at their object's widget
// or collider when their frame comes.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}
  // The input of frame `frame`; on a tap whose object is missing, `error` is set.
  InputState inputFor(int frame, Engine& engine, std::string* error);

 private:
  InputScript script_;
  size_t next_ = 0;
  bool held_ = false;
  Vec2 screen_;
  // A tap in progress: its up comes on the next frame.
  bool tapUpPending_ = false;
  Vec2 tapScreen_;
};

// Where a scripted tap on an object lands, in screen pixels: the centre of its
// active widget, or of its collider. Null when the object has neither.
std::optional<Vec2> tapPointOf(Engine& engine, const std::string& objectName);

// Records a player's input frame by frame in the script form: the screen positions
// the game used, written so that they read back bit for bit.
class InputRecorder {
 public:
  void record(int frame, const InputState& input, const Camera& camera);
  const InputScript& script() const { return script_; }
  bool save(const std::filesystem::path& file, std::string* error) const;

 private:
  InputScript script_;
  Vec2 last_;
  bool held_ = false;
};

}  // namespace wick
