#include "platform/engine/components.h"
#include "platform/ui/widgets.h"
#include "scenes/level_scene.h"
#include "scenes/scene_kit.h"

namespace wick {

// The tool bar, the ink bar and the navigation buttons.
void buildLevelHud(Engine& engine, LevelScene& scene) {
  GameSystems* gs = scene.systems;
  GameObject& hud = makeUiObject(engine, "HUD", nullptr, {0.0f, 0.0f});
  scene.hud = &hud;
  makeButton(engine, "BreakerButton", &hud, {-157.0f, -650.0f}, {200.0f, 200.0f}, "Breaker_UI",
             [gs] { gs->ClickedBreaker(); });
  makeButton(engine, "TimerBombButton", &hud, {117.0f, -650.0f}, {200.0f, 200.0f}, "TimerBomb_UI",
             [gs] { gs->ClickedTimerBomb(); });
  makeButton(engine, "PencilButton", &hud, {420.0f, -650.0f}, {200.0f, 200.0f}, "Pencil_UI",
             [gs] { gs->ClickedPencil(); });
  GameObject& replay = makeButton(engine, "ReplayButton", &hud, {400.0f, 880.0f}, {140.0f, 140.0f},
                                  "Button", [gs] { gs->replay(); });
  replay.addComponent<ScaleTween>().setEnabled(false);
  scene.replayButton = &replay;
  makeButton(engine, "HomeButton", &hud, {-400.0f, 880.0f}, {140.0f, 140.0f}, "Button",
             [gs] { gs->HomeButton(); });
  GameObject& bar = makeUiObject(engine, "PencilProgressBar", &hud, {420.0f, -520.0f});
  bar.addComponent<ProgressBar>().size = {200.0f, 24.0f};
  scene.inkBar = &bar;
}

}  // namespace wick
