#include "platform/ui/widgets.h"
#include "scenes/level_scene.h"
#include "scenes/scene_kit.h"

namespace wick {

// The cleared-level menu shown after a clear.
void buildClearedMenu(Engine& engine, LevelScene& scene) {
  GameSystems* gs = scene.systems;
  GameObject& menu = makeUiObject(engine, "GameClearedMenu", nullptr, {0.0f, 0.0f});
  makePicture(engine, "MenuPanel", &menu, {0.0f, 60.0f}, {900.0f, 1100.0f}, "Panel");
  makeButton(engine, "NextLevelButton", &menu, {0.0f, -300.0f}, {360.0f, 150.0f}, "Button",
             [gs] { gs->NextLevel(); });
  makeButton(engine, "MenuHomeButton", &menu, {-300.0f, -300.0f}, {150.0f, 150.0f}, "Button",
             [gs] { gs->HomeButton(); });
  makeButton(engine, "MenuReplayButton", &menu, {300.0f, -300.0f}, {150.0f, 150.0f}, "Button",
             [gs] { gs->replay(); });
  scene.clearedMenu = &menu;
}

}  // namespace wick
