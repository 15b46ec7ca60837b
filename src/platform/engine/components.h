#pragma once
// Engine components that are not physics: sound sources, the things the renderer
// draws (sprites, filled shapes, lines, lights), keyframed animation and the
// object pool.

#include <map>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace wick {

// ---- Sound ----
class AudioSource : public Component {
 public:
  WICK_CLONEABLE(AudioSource)
  AudioSource() = default;
  explicit AudioSource(std::string c) : clip(std::move(c)) {}
  AudioSource(const AudioSource& o) : Component(o), clip(o.clip), volume(o.volume), loop(o.loop) {}

  std::string clip;
  float volume = 1.0f;
  bool loop = false;

  // Plays the clip from the start (stopping what this source played before).
  void play();
  // Plays after seconds of game time.
  void playDelayed(float seconds);
  void stop();
  bool isPlaying() const;
  // Plays a clip on top without changing this source's clip.
  void playOneShot(const std::string& clip, float volume = 1.0f);
  // Times play() has been called (tests listen through it).
  int playCount() const { return playCount_; }

  void onDeactivate() override { stop(); }
  void onDestroy() override { stop(); }
  bool wantsSteps() const override { return false; }

 private:
  int voice_ = 0;
  int playCount_ = 0;
};

// ---- Drawing ----
// Common drawing settings: draw order is by layer band, then order, then creation.
struct DrawOrder {
  int order = 0;
};

// A sprite from the sprite registry, centred on its object, size in world units
// (or UI units on the UI layer).
class SpriteRenderer : public Component {
 public:
  WICK_CLONEABLE(SpriteRenderer)
  SpriteRenderer() = default;
  SpriteRenderer(std::string s, Vec2 sz) : sprite(std::move(s)), size(sz) {}
  std::string sprite;
  Vec2 size{1.0f, 1.0f};
  Color color;
  int order = 0;
  bool additive = false;
  bool wantsSteps() const override { return false; }
};

// A filled outline (level pieces): a polygon in local units or a circle.
class ShapeRenderer : public Component {
 public:
  WICK_CLONEABLE(ShapeRenderer)
  std::vector<Vec2> polygon;  // empty: circle of radius
  float radius = 0.5f;
  Color fill{0.4f, 0.3f, 0.2f, 1.0f};
  Color outline{0.1f, 0.08f, 0.06f, 1.0f};
  float outlineWidth = 0.03f;
  std::string texture;  // tiled sprite over the fill, optional
  int order = 0;
  bool wantsSteps() const override { return false; }
};

// A line through points with widths and colours running from start to end.
class LineRenderer : public Component {
 public:
  WICK_CLONEABLE(LineRenderer)
  std::vector<Vec2> points;
  bool useWorldSpace = false;  // false: points are relative to the object
  float widthStart = 0.1f;
  float widthEnd = 0.1f;
  Color colorStart;
  Color colorEnd;
  int order = 0;

  int positionCount() const { return static_cast<int>(points.size()); }
  void setPositionCount(int n) { points.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
  void setPosition(int i, Vec2 p) {
    if (i >= 0 && static_cast<size_t>(i) < points.size()) points[static_cast<size_t>(i)] = p;
  }
  bool wantsSteps() const override { return false; }
};

// An additive glow whose intensity behaviours set.
class Light : public Component {
 public:
  WICK_CLONEABLE(Light)
  Color color{1.0f, 0.75f, 0.4f, 1.0f};
  float intensity = 1.0f;
  float radius = 1.0f;
  bool wantsSteps() const override { return false; }
};

// ---- Keyframed animation ----
struct Keyframe {
  float time = 0.0f;
  Vec2 position;  // local position
  float rotation = 0.0f;
};

// Plays keyframes on its object's local placement at `speed` (0 freezes in place,
// 1 plays). A kinematic rigid body on the object is swept along. Also holds the
// boolean parameters and triggers that drawings read.
class Animator : public Component {
 public:
  WICK_CLONEABLE(Animator)
  std::vector<Keyframe> keyframes;
  bool loop = true;
  bool pingPong = false;
  float speed = 1.0f;
  float time = 0.0f;

  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  bool getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  // Fires a trigger; the last one and the game time it fired are kept.
  void setTrigger(const std::string& name);
  const std::string& lastTrigger() const { return lastTrigger_; }
  double triggerTime() const { return triggerTime_; }
  int triggerCount() const { return triggerCount_; }

  // The placement at an animation time.
  Keyframe sample(float t) const;

  void onFrame() override;

 private:
  std::map<std::string, bool> bools_;
  std::string lastTrigger_;
  double triggerTime_ = 0.0;
  int triggerCount_ = 0;
};

// ---- Object pool ----
// Hands out inactive copies of registered templates. Taking activates the copy
// and then tells its components (onTaken); returning tells them (onReturned) and
// then deactivates it. Copies are made at warm-up, and only when the pool runs dry
// afterwards.
class ObjectPool : public Component {
 public:
  // Registers a template under a name and makes `warm` copies now.
  void addTemplate(const std::string& name, const GameObject& source, int warm);
  GameObject* take(const std::string& name, Vec2 position, float rotation);
  GameObject* take(const GameObject& source, Vec2 position, float rotation);
  // Like take, but never makes a copy: null when every copy is out (effects that may
  // simply show fewer pieces).
  GameObject* takeIfFree(const std::string& name, Vec2 position, float rotation);
  void giveBack(GameObject& item);
  // The template registered under that name (what every copy is made from), or null.
  const GameObject* templateOf(const std::string& name) const;
  // Copies made after warm-up because the pool ran dry.
  int extraCopies() const { return extra_; }
  // The pool on the active object of that name.
  static ObjectPool* find(Engine& engine, const std::string& name);
  bool wantsSteps() const override { return false; }

 private:
  struct Entry {
    std::string name;
    ObjectRef source;
    std::vector<ObjectRef> free;
    std::vector<ObjectRef> all;
  };
  Entry* entryFor(const GameObject& source);
  GameObject* takeFrom(Entry& e, Vec2 position, float rotation, bool grow = true);
  GameObject& makeCopy(Entry& e);
  std::vector<Entry> entries_;
  int extra_ = 0;
};

}  // namespace wick
