/*
 * Runs the game loop and owns the objects, scenes, delayed routines, layers and systems behind it.
 * A frame goes through component starts, fixed steps with physics, starts again, per-frame hooks,
 * routines and audio, and only then removes destroyed objects and switches scenes. Destruction and
 * scene changes are requests recorded during the frame, so the passes can walk the object list
 * while hooks run. New objects carry a loading mark that holds back their hooks until their tree
 * or scene is complete. Work kept for later refers to objects by id, because an object may be gone
 * by the time it is due.
 */
#include "platform/engine/engine.h"

#include <spawn.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif
#include <sys/wait.h>

#include <algorithm>
#include <cassert>

#include "platform/audio/audio.h"
#include "platform/engine/physics_components.h"
#include "platform/physics/world.h"

// POSIX leaves this declaration to the program. It is passed on so that the spawned process
// inherits the environment.
extern char** environ;

namespace wick {

// ---- Camera ----

Vec2 Camera::screenToWorld(Vec2 s) const {
  // The screen centre shows the camera position, and screen y grows downwards while world y grows
  // upwards, hence the swapped subtraction. On a screen 800 wide at 100 pixels per unit, x = 600
  // lies (600 - 400) / 100 = 2 units right of the camera.
  const float ppu = pixelsPerUnit();
  return {position.x + (s.x - screenWidth * 0.5f) / ppu,
          position.y + (screenHeight * 0.5f - s.y) / ppu};
}

Vec2 Camera::worldToScreen(Vec2 w) const {
  const float ppu = pixelsPerUnit();
  return {screenWidth * 0.5f + (w.x - position.x) * ppu,
          screenHeight * 0.5f - (w.y - position.y) * ppu};
}

Vec2 Camera::screenToUi(Vec2 s) const {
  // UI coordinates also start at the screen centre with y up, but the camera position plays no
  // part, so the UI stays put while the camera moves.
  const float k = uiScale();
  return {(s.x - screenWidth * 0.5f) / k, (screenHeight * 0.5f - s.y) / k};
}

Vec2 Camera::uiToScreen(Vec2 u) const {
  const float k = uiScale();
  return {screenWidth * 0.5f + u.x * k, screenHeight * 0.5f - u.y * k};
}

// ---- Random ----

float Random::value() {
  // 24 random bits give every float in [0, 1) on a uniform grid, the same on
  // every platform (the standard distributions are not portable).
  return static_cast<float>(gen_() >> 40) * (1.0f / 16777216.0f);
}

float Random::range(float lo, float hi) {
  // A value of 0.25 in the range 2 to 6 gives 2 + 4 * 0.25 = 3; equal bounds give that bound.
  return lo + (hi - lo) * value();
}

// ---- Engine ----

namespace {
constexpr std::string_view kPlatformLayers[] = {"Default", "UI"};
}

Engine::Engine(Options options) : options_(options), random_(options.seed) {
  setLayerNames(kPlatformLayers);
  physicsBridge_ = std::make_unique<PhysicsBridge>(*this);
  audio_ = makeSilentAudio();
  // Remembers the engine that was current before, so that the destructor can put it back when one
  // engine is created inside another's lifetime.
  previous_ = current_;
  current_ = this;
}

Engine::~Engine() {
  // Remove every object, persistent ones included, with their destroy hooks. A
  // destroy hook may queue more objects, so repeat until nothing is left.
  while (!objects_.empty()) {
    std::vector<uint64_t> roots;
    for (auto& o : objects_) {
      // Only roots are collected, since removing one takes its whole tree. Ids are kept instead of
      // pointers because a destroy hook can change what is left.
      if (!o->parent_) roots.push_back(o->id());
    }
    for (uint64_t id : roots) {
      if (GameObject* o = byId(id); o && !o->parent_) removeObjectNow(*o);
    }
    // The queue holds raw pointers, and the objects behind them have just been removed.
    destroyQueue_.clear();
  }
  byId_.clear();
  routines_.clear();
  // Physics and services go after the objects, whose destroy hooks may still use them.
  physicsBridge_.reset();
  services_.clear();
  reapSpawned(true);
  if (current_ == this) current_ = previous_;
}

physics::World& Engine::physics() {
  return physicsBridge_->world();
}

void Engine::setAudio(std::unique_ptr<AudioBackend> audio) {
  // A null backend is ignored and the current one stays in place.
  if (audio) audio_ = std::move(audio);
}

// ---- Objects ----

GameObject& Engine::makeObject(const std::string& name, GameObject* parent) {
  // Ids only grow, so sorting by id is sorting by creation; runStartPass relies on this.
  auto obj = std::make_unique<GameObject>(*this, name, nextId_++);
  GameObject& ref = *obj;
  ref.loading_ = true;
  byId_[ref.id()] = &ref;
  objects_.push_back(std::move(obj));
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(&ref);
  }
  return ref;
}

GameObject& Engine::createObject(const std::string& name, GameObject* parent) {
  GameObject& o = makeObject(name, parent);
  // While a scene is being built the mark stays on, and buildScene clears it for all new objects
  // together.
  if (!loadingScene_) {
    o.loading_ = false;
    // An empty object has no component to notify yet; components added later are
    // created as they attach.
  }
  return o;
}

// Copies a subtree field by field without running any hook; instantiate or buildScene does that
// later. The persistent flag is not carried over, so a copy of a persistent object does not
// inherit it here.
GameObject& Engine::cloneTree(const GameObject& src, GameObject* parent) {
  GameObject& o = makeObject(src.name, parent);
  o.tag = src.tag;
  o.layer_ = src.layer_;
  o.activeSelf_ = src.activeSelf_;
  o.localPosition_ = src.localPosition_;
  o.localRotation_ = src.localRotation_;
  o.localScale_ = src.localScale_;
  for (const auto& c : src.components_) {
    // A component whose clone() yields null is left out of the copy.
    if (auto copy = c->clone()) {
      copy->owner_ = &o;
      // The copy has its own life cycle: the flags are cleared so that its creation, activation
      // and start hooks run even if the source has already had them.
      copy->created_ = false;
      copy->started_ = false;
      copy->activeNotified_ = false;
      o.components_.push_back(std::move(copy));
    }
  }
  for (const GameObject* ch : src.children_) cloneTree(*ch, &o);
  return o;
}

GameObject& Engine::instantiate(const GameObject& source, Vec2 position, float rotation,
                                GameObject* parent) {
  GameObject& root = cloneTree(source, parent);
  // Placement comes before the hooks below, so onCreate and onActivate see the final position.
  root.setPosition(position);
  root.setRotation(rotation);
  if (loadingScene_) return root;
  // Clear the building marks, then run creation steps for what is active.
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->loading_ = false;
    for (auto* c : o->children_) stack.push_back(c);
  }
  if (root.activeInHierarchy()) notifyActivation(root, true);
  return root;
}

// Marks the whole subtree at once, which hides it from the find functions and from the passes, but
// leaves the memory alone until endOfFrame. Only the top object is queued, and a repeated call on
// a marked object does nothing.
void Engine::destroy(GameObject& object) {
  if (object.destroyPending_) return;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyPending_ = true;
    for (auto* c : o->children_) stack.push_back(c);
  }
  destroyQueue_.push_back(&object);
}

GameObject* Engine::find(const std::string& name) const {
  // Objects sit in creation order, so the oldest match wins when names repeat.
  for (const auto& o : objects_) {
    if (o->name == name && !o->destroyPending_ && o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

GameObject* Engine::findAny(const std::string& name) const {
  for (const auto& o : objects_) {
    if (o->name == name && !o->destroyPending_) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_) {
    if (o->tag == tag && !o->destroyPending_ && o->activeInHierarchy()) out.push_back(o.get());
  }
  return out;
}

GameObject* Engine::byId(uint64_t id) const {
  // Objects waiting for destruction are still returned; callers that care check the mark
  // themselves.
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

size_t Engine::behaviourCount() const {
  size_t n = 0;
  for (const auto& o : objects_) n += o->components_.size();
  return n;
}

// ---- Lifecycle ----

void Engine::createComponent(Component& c) {
  if (c.created_) return;
  // Set before the hook runs, so that a hook leading back here cannot create the component twice.
  c.created_ = true;
  c.onCreate();
}

void Engine::activateComponent(Component& c) {
  if (c.activeNotified_ || !c.isActiveAndEnabled()) return;
  c.activeNotified_ = true;
  // Components that do not want steps are never queued here. One that is switched off and on
  // before its start is queued twice, and the start pass skips the second entry because started_
  // is set by then.
  if (!c.started_ && c.wantsSteps()) pendingStarts_.push_back({c.owner_->id(), &c});
  c.onActivate();
}

void Engine::deactivateComponent(Component& c) {
  // Pairs each onDeactivate with an earlier onActivate; a component that was never activated hears
  // nothing.
  if (!c.activeNotified_) return;
  c.activeNotified_ = false;
  c.onDeactivate();
}

void Engine::notifyActivation(GameObject& root, bool nowActive) {
  // Parents before children; a child whose own flag is off stays as it is.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o != &root && !o->activeSelf_) continue;
    order.push_back(o);
    // Pushed in reverse because the stack pops the last one first: children A and B are pushed as
    // B, A and visited as A, B.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  for (GameObject* o : order) {
    if (o->loading_) continue;
    // Index loop: a hook may add components to its own object.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (nowActive) {
        // Checked again for each component, since an earlier hook may have disabled it or
        // deactivated the object.
        if (!c.enabled_ || !o->activeInHierarchy()) continue;
        createComponent(c);
        activateComponent(c);
      } else {
        deactivateComponent(c);
      }
    }
  }
}

void Engine::runStartPass() {
  // Only behaviours that became active since the last pass wait for their start;
  // they start in creation order of their objects, then attachment order. A start
  // may activate more, which start in the same pass.
  while (!pendingStarts_.empty()) {
    std::vector<PendingStart> batch;
    // Swapping empties the queue, so starts requested by onStart collect in a new batch for the
    // next round of the loop.
    batch.swap(pendingStarts_);
    // The stable sort keeps components of one object in the order they were queued.
    std::stable_sort(batch.begin(), batch.end(), [](const PendingStart& a, const PendingStart& b) {
      return a.object < b.object;
    });
    for (const PendingStart& p : batch) {
      GameObject* o = byId(p.object);
      if (!o || o->loading_ || o->destroyPending_ || !o->activeInHierarchy()) continue;
      // The component pointer is only compared here, not followed, because the component may have
      // been deleted since it was queued.
      const bool attached = std::any_of(o->components_.begin(), o->components_.end(),
                                        [&](const auto& c) { return c.get() == p.component; });
      if (!attached) continue;  // removed before its start
      Component& c = *p.component;
      // A skipped entry is dropped; activating the component again queues it anew.
      if (c.started_ || !c.created_ || !c.enabled_ || !c.activeNotified_) continue;
      c.started_ = true;
      c.onStart();
    }
  }
}

void Engine::runFixedStep() {
  clock_.inFixedStep = true;
  // Code that reads deltaTime gets the right step length in both kinds of pass; the frame's value
  // is restored at the end.
  clock_.deltaTime = GameClock::kFixedStep;
  // Indexed because a hook may create objects and reallocate the list. destroy only marks objects,
  // so it does not shrink the list under this loop.
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (o.loading_ || o.destroyPending_ || !o.activeInHierarchy()) continue;
    for (size_t j = 0; j < o.components_.size(); ++j) {
      Component& c = *o.components_[j];
      if (!c.started_ || !c.enabled_ || !c.wantsSteps()) continue;
      // A component earlier in the list may have deactivated the whole object during this pass.
      if (!o.activeInHierarchy()) break;
      c.onFixedStep();
    }
  }
  // Physics runs after all the hooks, so what they set on bodies takes effect in this same step.
  physicsBridge_->fixedStep(GameClock::kFixedStep);
  ++clock_.fixedStepCount;
  clock_.inFixedStep = false;
  clock_.deltaTime = clock_.frameTime;
}

void Engine::runFramePass() {
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (o.loading_ || o.destroyPending_ || !o.activeInHierarchy()) continue;
    for (size_t j = 0; j < o.components_.size(); ++j) {
      Component& c = *o.components_[j];
      if (!c.started_ || !c.enabled_ || !c.wantsSteps()) continue;
      if (!o.activeInHierarchy()) break;
      c.onFrame();
    }
  }
}

// Queues a step that returns the seconds until its next run, or a negative number to end. A
// negative first wait counts as 0.
void Engine::startRoutine(GameObject& owner, float wait, std::function<float()> step) {
  routines_.push_back({owner.id(), clock_.time + std::max(0.0f, wait), std::move(step)});
}

void Engine::after(GameObject& owner, float seconds, std::function<void()> fn) {
  // A one-shot is a routine whose step ends itself by returning -1.
  startRoutine(owner, seconds, [fn = std::move(fn)]() {
    fn();
    return -1.0f;
  });
}

void Engine::runRoutines() {
  // Routines started while running wait for the next frame.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    Routine& r = routines_[i];
    if (!r.step) continue;
    GameObject* owner = byId(r.owner);
    // A destroyed owner cancels its routine, while an inactive owner does not.
    if (!owner || owner->destroyPending_) {
      r.step = nullptr;
      continue;
    }
    // The small tolerance keeps rounding in the time sums from delaying a routine by a frame.
    if (r.due > clock_.time + 1e-9) continue;
    auto step = r.step;  // the step may start routines and grow the vector
    const float next = step();
    // The earlier reference may dangle if the vector grew, so the entry is looked up again by
    // index.
    Routine& again = routines_[i];
    if (next < 0.0f) {
      again.step = nullptr;
    } else {
      // Counted from now, not from the old due time: a step run at 2.0 that returns 0.5 is due at
      // 2.5, and missed runs are not caught up. Returning 0 means once per frame.
      again.due = clock_.time + next;
    }
  }
  // Finished routines are erased only after the loop, so the indexes stay valid while it runs.
  routines_.erase(
      std::remove_if(routines_.begin(), routines_.end(), [](const Routine& r) { return !r.step; }),
      routines_.end());
}

// Removes a tree in stages: deactivate everything, run the destroy hooks, unlink the root from its
// parent, then free the memory. Throughout the hooks every object of the tree still exists, so
// they may look at each other.
void Engine::removeObjectNow(GameObject& root) {
  std::vector<GameObject*> all;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    all.push_back(o);
    for (auto* c : o->children_) stack.push_back(c);
  }
  for (GameObject* o : all) {
    for (auto& c : o->components_) deactivateComponent(*c);
  }
  for (GameObject* o : all) {
    for (auto& c : o->components_) {
      // Components that never became active, such as those of an inactive template, get no
      // onDestroy because they had no onCreate.
      if (c->created_) c->onDestroy();
    }
  }
  if (root.parent_) {
    auto& sib = root.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &root), sib.end());
    root.parent_ = nullptr;
  }
  for (GameObject* o : all) byId_.erase(o->id());
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [&](const std::unique_ptr<GameObject>& p) {
                                  return std::find(all.begin(), all.end(), p.get()) != all.end();
                                }),
                 objects_.end());
}

void Engine::endOfFrame() {
  // Destroy hooks may queue further objects, so this repeats until the queue stays empty.
  while (!destroyQueue_.empty()) {
    std::vector<GameObject*> queue;
    queue.swap(destroyQueue_);
    // Remove the topmost queued objects; their queued descendants go with them.
    std::vector<uint64_t> ids;
    // All ids are read before anything is removed, while every pointer in the batch is still
    // valid.
    for (GameObject* o : queue) ids.push_back(o->id());
    for (uint64_t id : ids) {
      GameObject* o = byId(id);
      if (!o) continue;
      bool ancestorQueued = false;
      // If a child and then its parent were destroyed in the same frame, both are queued; the
      // child is skipped here and goes with the parent.
      for (GameObject* p = o->parent_; p; p = p->parent_) {
        if (std::find(ids.begin(), ids.end(), p->id()) != ids.end()) ancestorQueued = true;
      }
      if (!ancestorQueued) removeObjectNow(*o);
    }
  }
  if (!pendingScene_.empty()) {
    std::string name;
    // Taken out before loading, so that a scene requested during the load is kept for the end of
    // the next frame.
    name.swap(pendingScene_);
    loadSceneNow(name);
  }
}

// ---- Scenes ----

void Engine::registerScene(const std::string& name, int buildIndex,
                           std::function<void(Engine&)> build) {
  scenes_.push_back({name, buildIndex, std::move(build)});
}

void Engine::loadScene(const std::string& name) {
  // Only recorded here; the last request in a frame wins, and an unknown name is reported when the
  // load happens.
  pendingScene_ = name;
}

void Engine::loadScene(int buildIndex) {
  for (const auto& s : scenes_) {
    if (s.buildIndex == buildIndex) {
      // The index is resolved straight away, so an unknown one warns now and leaves any pending
      // request untouched.
      pendingScene_ = s.name;
      return;
    }
  }
  log_.warn("no scene with build index " + std::to_string(buildIndex));
}

int Engine::activeSceneIndex() const {
  for (const auto& s : scenes_) {
    if (s.name == activeScene_) return s.buildIndex;
  }
  return -1;
}

void Engine::unloadScene() {
  for (auto& o : objects_) {
    // Persistence is read from the root alone, so a persistent root keeps its whole tree.
    if (!o->parent_ && !o->persistent_) destroy(*o);
  }
  std::vector<GameObject*> queue;
  // Removal is a second phase because it erases from objects_, which the loop above is walking.
  queue.swap(destroyQueue_);
  std::vector<uint64_t> ids;
  for (GameObject* o : queue) ids.push_back(o->id());
  for (uint64_t id : ids) {
    if (GameObject* o = byId(id); o && !o->parent_) removeObjectNow(*o);
  }
  // Routines of removed objects end with them.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [&](const Routine& r) { return byId(r.owner) == nullptr; }),
                  routines_.end());
}

void Engine::buildScene(const SceneInfo& info) {
  // Everything from this index on belongs to the new scene; persistent objects carried over lie
  // before it and get no second creation pass.
  const size_t first = objects_.size();
  loadingScene_ = true;
  info.build(*this);
  loadingScene_ = false;
  std::vector<GameObject*> built;
  for (size_t i = first; i < objects_.size(); ++i) built.push_back(objects_[i].get());
  // All marks are cleared before the first hook, so a hook can activate or use any object of the
  // scene. onStart follows in the next start pass.
  for (GameObject* o : built) o->loading_ = false;
  // Creation steps of every active object, in creation order, before any behaviour
  // of the scene runs onStart.
  for (GameObject* o : built) {
    if (!byId(o->id())) continue;  // removed by an earlier creation step
    if (o->destroyPending_ || !o->activeInHierarchy()) continue;
    for (size_t j = 0; j < o->components_.size(); ++j) {
      Component& c = *o->components_[j];
      if (!c.enabled_ || !o->activeInHierarchy()) continue;
      createComponent(c);
      activateComponent(c);
    }
  }
  for (auto& s : systems_) s->sceneLoaded(*this);
}

void Engine::loadSceneNow(const std::string& name) {
  const SceneInfo* info = nullptr;
  for (const auto& s : scenes_) {
    if (s.name == name) info = &s;
  }
  // An unknown name leaves the running scene as it is, because nothing has been unloaded yet.
  if (!info) {
    log_.warn("no scene named " + name);
    return;
  }
  unloadScene();
  // A scene starts as it would in a new engine, so that one loaded again plays exactly as
  // it did the first time: the random numbers from the seed, the fixed steps in step with
  // its first frame, and the physics world made anew (unless a persistent object still
  // holds a body in it).
  random_.seed(options_.seed);
  accumulator_ = 0.0;
  physics().startAfresh();
  // Set before building, so that the build function and the creation hooks already see the new
  // scene as active.
  activeScene_ = name;
  buildScene(*info);
}

// ---- Frame ----

void Engine::runFrame(float frameTime, const InputState& input) {
  input_ = input;
  // A long stall is cut to the maximum frame time, and a negative time counts as 0.
  const float dt = std::clamp(frameTime, 0.0f, kMaxFrameTime);
  clock_.frameTime = dt;
  clock_.deltaTime = dt;
  for (auto& s : systems_) s->beforeFrame(*this);
  runStartPass();
  accumulator_ += dt;
  int steps = 0;
  // Time left over carries into the next frame: with a step of 0.02, a frame of 0.05 runs two
  // steps and keeps 0.01. The tolerance stops rounding from holding back a step that is due.
  while (accumulator_ + 1e-9 >= GameClock::kFixedStep && steps < kMaxFixedStepsPerFrame) {
    accumulator_ -= GameClock::kFixedStep;
    runFixedStep();
    ++steps;
  }
  // A slow frame never owes more than the capped number of steps.
  if (steps == kMaxFixedStepsPerFrame) accumulator_ = std::min(accumulator_, 0.0);
  // Advanced after the fixed steps, which therefore still see the time of the previous frame.
  clock_.time += dt;
  // Catches components activated during the fixed steps, so that they get onStart before their
  // first onFrame.
  runStartPass();
  runFramePass();
  runRoutines();
  audio_->update(dt);
  for (auto& s : systems_) s->afterFrame(*this);
  ++clock_.frameCount;
  // Comes last, when no pass is walking the objects any more.
  endOfFrame();
}

// ---- Layers ----

int Engine::layerIndex(const std::string& name) const {
  for (int i = 0; i < kLayerCount; ++i) {
    if (layerNames_[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

const std::string& Engine::layerName(int index) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  if (index < 0 || index >= kLayerCount) return none;
  return layerNames_[static_cast<size_t>(index)];
}

void Engine::setLayerNames(std::span<const std::string_view> names) {
  for (size_t i = 0; i < layerNames_.size(); ++i) {
    // Slots beyond the given names get numbered ones: with two names, slot 2 becomes "Layer2". The
    // draw order is reset too, so setDrawOrder has to be called after this.
    layerNames_[i] = i < names.size() ? std::string(names[i]) : "Layer" + std::to_string(i);
    drawBands_[i] = static_cast<int>(i);
  }
}

void Engine::setDrawOrder(std::span<const std::string_view> backToFront) {
  for (size_t i = 0; i < layerNames_.size(); ++i) {
    // Layers missing from the list share the band after the last listed one; with three names that
    // is band 3.
    drawBands_[i] = static_cast<int>(backToFront.size());
    for (size_t b = 0; b < backToFront.size(); ++b) {
      if (backToFront[b] == layerNames_[i]) drawBands_[i] = static_cast<int>(b);
    }
  }
}

int Engine::drawBand(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return kLayerCount;
  return drawBands_[static_cast<size_t>(layer)];
}

void Engine::setLayerCollision(int a, int b, bool collide) {
  physics().setLayerCollision(a, b, collide);
}

// ---- Systems ----

System& Engine::addSystem(std::unique_ptr<System> system) {
  systems_.push_back(std::move(system));
  // The system lives on the heap, so this reference stays valid when the vector grows.
  return *systems_.back();
}

// ---- Browser ----

void Engine::reapSpawned(bool wait) {
  std::erase_if(spawned_, [wait](int pid) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running, and only then is the pid
    // kept. A finished child and an error both drop it. With wait set the call blocks until the
    // child ends.
    return waitpid(pid, &status, wait ? 0 : WNOHANG) != 0;
  });
}

bool Engine::openUrl(const std::string& url) {
  // The prefix must match in lower case, so any other scheme, a local path or an option-like
  // argument is refused.
  const bool schemeOk = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  const bool clean = std::none_of(url.begin(), url.end(), [](char ch) {
    return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f;
  });
  if (!schemeOk || !clean || url.size() > 2048) {
    log_.warn("refused to open an address that is not http or https: " + url.substr(0, 80));
    return false;
  }
  // An installed opener replaces the platform's way of opening addresses, after the same checks.
  if (urlOpener_) {
    urlOpener_(url);
    return true;
  }
#if defined(__EMSCRIPTEN__)
  // The page opens it in a new tab.
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
  return true;
#else
  // The address is passed as a single argument without a shell, so characters such as & or ; keep
  // no special meaning. argv needs writable strings, hence the local copies, which must live until
  // the spawn call returns.
  std::vector<char*> argv;
  std::string prog = "xdg-open";
  std::string arg = url;
  argv.push_back(prog.data());
  argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
    log_.warn("cannot start xdg-open to open " + url);
    return false;
  }
  // xdg-open hands the address on and ends quickly: collect finished ones without
  // blocking the frame (and the rest when the engine ends).
  spawned_.push_back(pid);
  reapSpawned(false);
  // True means the helper was started, not that a page was shown.
  return true;
#endif
}

}  // namespace wick
