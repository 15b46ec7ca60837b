#pragma once
// What the game loop needs from a presentation: a window front end that turns real
// input into frames and draws them, and off-screen screenshots for headless runs.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace wick {

struct WindowOptions {
  int width = 540;
  int height = 960;
  bool vsync = true;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Gathers the input of the next frame and its length in seconds; false when the
  // window was closed.
  virtual bool beginFrame(Engine& engine, InputState& input, float& frameTime) = 0;
  // Draws the frame and presents it.
  virtual void endFrame(Engine& engine) = 0;
  // Writes the last frame drawn to a PNG.
  virtual bool screenshot(const std::filesystem::path& file, std::string* error) = 0;
};

// Opens the game window; null with `error` set when there is no display.
std::unique_ptr<FrontEnd> makeWindowFrontEnd(Engine& engine, const WindowOptions& options,
                                             std::string* error);

// Draws the engine's current scene off-screen at the camera's screen size and
// writes it to a PNG (headless runs).
bool renderScreenshot(Engine& engine, const std::filesystem::path& file, std::string* error);

}  // namespace wick
