#pragma once
// The engine: owns the objects of the running scene, runs the frame (see the order
// in object.h), keeps the game clock, input, camera, log, random numbers, timed
// routines, the physics world and the audio backend.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace wick {

namespace physics {
class World;
}
class AudioBackend;
class PhysicsBridge;

// ---- Game clock ----
struct GameClock {
  static constexpr float kFixedStep = 0.02f;
  // Frame time of the running step: the frame's time during frame steps, the
  // fixed step during fixed steps.
  float deltaTime = 0.0f;
  // Time of the last frame (unscaled, unaffected by fixed steps).
  float frameTime = 0.0f;
  double time = 0.0;        // game time since the engine started
  uint64_t frameCount = 0;  // frames run
  uint64_t fixedStepCount = 0;
  bool inFixedStep = false;
};

// ---- Input ----
enum class Key { Escape, Space, LeftShift, LeftControl, F11, Count };

// The primary touch (first finger, or the left mouse button).
struct Touch {
  bool began = false;  // went down this frame
  bool held = false;   // down during this frame (also the frame it began and ended)
  bool ended = false;  // went up this frame
  Vec2 screen;         // pixels of the virtual screen, y down
};

struct InputState {
  Touch touch;
  std::array<bool, static_cast<size_t>(Key::Count)> keyDown{};  // pressed this frame
  std::array<bool, static_cast<size_t>(Key::Count)> keyHeld{};

  bool pressed(Key k) const { return keyDown[static_cast<size_t>(k)]; }
  bool held(Key k) const { return keyHeld[static_cast<size_t>(k)]; }
};

// ---- Camera and screen ----
// Orthographic world camera plus the UI canvas. The virtual screen is in pixels
// with y down; the UI canvas is centred on (0, 0), y up, and holds at least the
// 1080 x 1920 design area: 1080 units wide on screens taller than 9:16, 1920 units
// high on wider ones (a tablet sees more at the sides). The UI camera's size
// zooms the canvas out (2: twice the units on screen, every widget half the size).
struct Camera {
  static constexpr float kUiWidth = 1080.0f;
  static constexpr float kUiDesignHeight = 1920.0f;
  Vec2 position;
  float orthographicSize = 5.0f;    // half of the visible world height
  float uiOrthographicSize = 1.0f;  // zoom of the UI canvas, 1 = the design size
  float screenWidth = 1080.0f;
  float screenHeight = 1920.0f;
  // Moves the world's picture by this many world units, and nothing else: input still
  // maps through the unshaken camera and the UI canvas stays put (a screen shake).
  Vec2 shake;

  float pixelsPerUnit() const { return screenHeight / (2.0f * orthographicSize); }
  Vec2 screenToWorld(Vec2 s) const;
  Vec2 worldToScreen(Vec2 w) const;
  // Screen pixels per UI unit.
  float uiScale() const {
    const float fit = std::min(screenWidth / kUiWidth, screenHeight / kUiDesignHeight);
    return fit / (uiOrthographicSize > 0.0f ? uiOrthographicSize : 1.0f);
  }
  float uiWidth() const { return screenWidth / uiScale(); }
  Vec2 screenToUi(Vec2 s) const;
  Vec2 uiToScreen(Vec2 u) const;
  float uiHeight() const { return screenHeight / uiScale(); }
};

// ---- Random numbers: one seeded generator for the whole game ----
class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }
  // Uniform in [0, 1).
  float value();
  // Uniform in [lo, hi].
  float range(float lo, float hi);

 private:
  std::mt19937_64 gen_;
};

// A system is engine-level code that runs around the behaviours each frame
// (the widget toolkit, animators). Systems live as long as the engine.
class System {
 public:
  virtual ~System() = default;
  virtual void beforeFrame(Engine&) {}
  virtual void afterFrame(Engine&) {}
  // Called after a scene load has built its objects.
  virtual void sceneLoaded(Engine&) {}
};

// A registered scene: name, build index and the function that builds its objects.
struct SceneInfo {
  std::string name;
  int buildIndex = -1;
  std::function<void(Engine&)> build;
};

class Engine {
 public:
  struct Options {
    uint64_t seed = 1;
    bool headless = true;
  };
  explicit Engine(Options options);
  Engine() : Engine(Options{}) {}
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- Objects ----
  // Creates an empty object at the root (or under parent), active.
  GameObject& createObject(const std::string& name, GameObject* parent = nullptr);
  // Deep copy of a template object (and its children) at a world placement. The
  // copy is active when the template is active by its own flag.
  GameObject& instantiate(const GameObject& source, Vec2 position, float rotation,
                          GameObject* parent = nullptr);
  // Removes the object and its children at the end of the frame.
  void destroy(GameObject& object);
  // First object of that name that is active in the hierarchy.
  GameObject* find(const std::string& name) const;
  // First object of that name, active or not.
  GameObject* findAny(const std::string& name) const;
  // Active objects with that tag.
  std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
  GameObject* byId(uint64_t id) const;
  size_t objectCount() const { return objects_.size(); }
  // Count of objects ever created (pools use it to show that taps create none).
  uint64_t objectsCreated() const { return nextId_ - 1; }
  template <class F>
  void forEachObject(F&& f) const {
    for (const auto& o : objects_) f(*o);
  }

  // ---- Layers: 32 named layers ----
  static constexpr int kLayerCount = 32;
  // Until the game names its layers there are two: "Default" (0, where objects start)
  // and "UI" (1, the widgets' layer).
  int layerIndex(const std::string& name) const;  // -1 when unknown
  const std::string& layerName(int index) const;
  // Names the layers from index 0 in order; the others become "Layer<N>". Call before
  // objects are placed on layers. The list must keep "Default" first and hold "UI".
  void setLayerNames(std::span<const std::string_view> names);
  // The world's draw order, back to front, by layer name; layers left out draw in front
  // of the named ones.
  void setDrawOrder(std::span<const std::string_view> backToFront);
  // Where a layer draws: lower bands first.
  int drawBand(int layer) const;
  // The physics layer matrix.
  void setLayerCollision(int a, int b, bool collide);

  // ---- Scenes ----
  void registerScene(const std::string& name, int buildIndex, std::function<void(Engine&)> build);
  // Requests a load; it takes effect at the end of the running frame. Every load starts the
  // scene as a new engine would: random numbers from the seed, the fixed steps from a
  // whole frame, a physics world made anew when no persistent object holds a body.
  void loadScene(const std::string& name);
  void loadScene(int buildIndex);
  // Loads at once (start-up and tests only, never from a behaviour).
  void loadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_; }
  int activeSceneIndex() const;
  bool sceneLoadPending() const { return !pendingScene_.empty(); }

  // ---- Frame ----
  // Runs one frame of frameTime seconds with the given input.
  void runFrame(float frameTime, const InputState& input);
  static constexpr int kMaxFixedStepsPerFrame = 5;
  static constexpr float kMaxFrameTime = 0.1f;

  // ---- Services of the engine ----
  const GameClock& clock() const { return clock_; }
  const InputState& input() const { return input_; }
  Camera& camera() { return camera_; }
  const Camera& camera() const { return camera_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  physics::World& physics();
  PhysicsBridge& physicsBridge() { return *physicsBridge_; }
  AudioBackend& audio() { return *audio_; }
  void setAudio(std::unique_ptr<AudioBackend> audio);
  bool headless() const { return options_.headless; }

  // Quit request (the front end ends the loop after the frame).
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Opens an http(s) address in the system browser (xdg-open, spawned with an
  // argument vector, never a shell). Other addresses are refused and logged.
  // Returns whether the request was passed on.
  bool openUrl(const std::string& url);
  // Replaces how addresses are opened (tests and headless runs log instead).
  void setUrlOpener(std::function<void(const std::string&)> opener) {
    urlOpener_ = std::move(opener);
  }

  // ---- Timed routines ----
  // Runs step after `wait` seconds of game time; step returns the next wait in
  // seconds, or a negative number to end. The routine ends with its owner.
  void startRoutine(GameObject& owner, float wait, std::function<float()> step);
  // Runs once after seconds of game time.
  void after(GameObject& owner, float seconds, std::function<void()> fn);

  // ---- Systems ----
  System& addSystem(std::unique_ptr<System> system);
  template <class T>
  T* system() const {
    for (const auto& s : systems_) {
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    }
    return nullptr;
  }

  // Behaviours whose lifecycle is live (for tests of the order).
  size_t behaviourCount() const;

  // ---- Services (save store, advertising, localization ...) ----
  template <class T>
  void provide(std::shared_ptr<T> service) {
    services_[std::type_index(typeid(T))] = std::move(service);
  }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // The engine the game runs on (the most recently made one that still lives).
  static Engine* current() { return current_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class ObjectRef;

  GameObject& makeObject(const std::string& name, GameObject* parent);
  GameObject& cloneTree(const GameObject& src, GameObject* parent);
  void notifyActivation(GameObject& o, bool nowActive);
  void createComponent(Component& c);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void runStartPass();
  void runFixedStep();
  void runFramePass();
  void runRoutines();
  void endOfFrame();
  void removeObjectNow(GameObject& o);
  void unloadScene();
  void buildScene(const SceneInfo& info);

  Options options_;
  GameClock clock_;
  InputState input_;
  Camera camera_;
  Random random_;
  Log log_;
  std::unique_ptr<PhysicsBridge> physicsBridge_;
  std::unique_ptr<AudioBackend> audio_;
  std::vector<std::unique_ptr<System>> systems_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::unordered_map<uint64_t, GameObject*> byId_;
  uint64_t nextId_ = 1;
  bool loadingScene_ = false;
  std::vector<GameObject*> destroyQueue_;
  struct PendingStart {
    uint64_t object;
    Component* component;
  };
  std::vector<PendingStart> pendingStarts_;

  std::array<std::string, kLayerCount> layerNames_;
  std::array<int, kLayerCount> drawBands_{};
  std::vector<SceneInfo> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  double accumulator_ = 0.0;
  bool quitRequested_ = false;
  std::function<void(const std::string&)> urlOpener_;
  std::vector<int> spawned_;  // browser openers not yet collected
  void reapSpawned(bool wait);

  struct Routine {
    uint64_t owner;
    double due;
    std::function<float()> step;
  };
  std::vector<Routine> routines_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  Engine* previous_ = nullptr;
  static inline Engine* current_ = nullptr;
};

}  // namespace wick
