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

// Taps the active widget or collider of a named object; a missing one fails the test.
inline void tapObject(Engine& engine, const std::string& name) {
  auto p = tapPointOf(engine, name);
  ASSERT_TRUE(p) << "nothing to tap on " << name;
  tapAt(engine, *p);
}

}  // namespace wick::testing
