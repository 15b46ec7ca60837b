#pragma once
// Taps as a script makes them: a press on one frame, the release on the next.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"

namespace wick::testing {

// Presses and releases at a point of the virtual screen.
inline void tapAt(Engine& engine, Vec2 screen) {
  InputState down;
  down.touch = {true, true, false, screen};
  engine.runFrame(1.0f / 60.0f, down);
  InputState up;
  up.touch = {false, true, true, screen};
  engine.runFrame(1.0f / 60.0f, up);
}

// One frame of the touch held at a world point (began: it goes down; ended: it lifts).
inline void touchWorld(Engine& engine, Vec2 world, bool began, bool ended) {
  InputState in;
  in.touch = {began, true, ended, engine.camera().worldToScreen(world)};
  engine.runFrame(1.0f / 60.0f, in);
}

// Presses and releases at a world point.
inline void tapWorld(Engine& engine, Vec2 world) {
  touchWorld(engine, world, true, false);
  touchWorld(engine, world, false, true);
}

// A straight stroke in world units: pressed at `from`, drawn to `to` over twelve frames,
// held there six more, released.
inline void strokeWorld(Engine& engine, Vec2 from, Vec2 to) {
  touchWorld(engine, from, true, false);
  for (int i = 1; i <= 12; ++i)
    touchWorld(engine, from + (to - from) * (static_cast<float>(i) / 12.0f), false, false);
  for (int i = 0; i < 6; ++i) touchWorld(engine, to, false, false);
  touchWorld(engine, to, false, true);
}

// Taps the active widget or collider of a named object; a missing one fails the test.
inline void tapObject(Engine& engine, const std::string& name) {
  auto p = tapPointOf(engine, name);
  ASSERT_TRUE(p) << "nothing to tap on " << name;
  tapAt(engine, *p);
}

}  // namespace wick::testing
