/*
 * Builds the scene's draw list at scale 1, paints it off screen and saves it as a PNG of the
 * camera's screen size.
 */
#include <cmath>

#include "platform/render/front_end.h"
#include "platform/render/painter.h"
#include "platform/render/scene_renderer.h"

namespace wick {

bool renderScreenshot(Engine& engine, const std::filesystem::path& file, std::string* error) {
  const Camera& cam = engine.camera();
  // Rounds to the nearest pixel: 1079.6 becomes 1080, where a bare cast would give 1079.
  const int w = static_cast<int>(std::lround(cam.screenWidth));
  const int h = static_cast<int>(std::lround(cam.screenHeight));
  auto painter = Painter::offscreen(w, h, error);
  if (!painter) return false;
  SceneRenderer scene;
  DrawList list;
  scene.build(engine, 1.0f, list);
  painter->paint(list, SDL_Rect{0, 0, w, h}, list.background);
  return painter->savePng(file, error);
}

}  // namespace wick
