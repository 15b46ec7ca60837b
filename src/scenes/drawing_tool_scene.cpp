#include "scenes/level_scene.h"

namespace wick {

// The drawing tool's object; the controller switches it with the pencil.
void buildDrawingTool(Engine& engine, LevelScene& scene) {
  GameObject& dm = engine.createObject("DrawingManager");
  dm.setActive(false);
  scene.drawingManager = &dm;
}

}  // namespace wick
