#include "scenes/level_scene.h"
#include "scenes/scene_kit.h"

namespace wick {

// The lesson overlay of the tutorial levels.
void buildTutorialPanel(Engine& engine, LevelScene& scene) {
  scene.tutorialPanel = &makeUiObject(engine, "TutorialsPanel", nullptr, {0.0f, 0.0f});
}

}  // namespace wick
