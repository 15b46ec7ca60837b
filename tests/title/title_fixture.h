#pragma once
// A game engine set up as the binary runs it, with a save directory of its own,
// and the few steps the title and score tests share.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "platform/ui/widgets.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"
#include "state/saved_progress.h"
#include "support/game_setup.h"

namespace wick::testing {

// A unique temporary directory, removed at the end.
class ScratchDir : public TempDir {
 public:
  ScratchDir() : TempDir("wick-title") {}
};

// One game: a save directory, an engine set up on it, and the steps tests take.
// Only one lives at a time (the record belongs to the newest engine).
class TitleGame : public GameSetup {
 public:
  TitleGame() : GameSetup("wick-title") {}

  SaveStore& store() { return progressStore(); }
  void loadTitle() { engine.loadSceneNow(kTitleScene); }
  // The object of that name, shown or not; a missing one fails the test.
  GameObject& object(const std::string& name) {
    GameObject* o = engine.findAny(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  bool shown(const std::string& name) {
    GameObject* o = engine.findAny(name);
    return o && o->activeInHierarchy();
  }
  template <class T>
  T& component(const std::string& name) {
    T* c = object(name).getComponent<T>();
    if (!c) throw std::runtime_error(name + " lacks the component");
    return *c;
  }
  std::string text(const std::string& name) { return component<Label>(name).text; }
};

class TitleTest : public ::testing::Test, public TitleGame {};

}  // namespace wick::testing
