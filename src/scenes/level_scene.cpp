#include "scenes/level_scene.h"

#include "content/content.h"
#include "level/hud.h"
#include "platform/services/settings.h"
#include "platform/ui/widgets.h"

namespace wick {

void buildLevelScene(Engine& engine) {
  UiSystem::of(engine);
  LevelScene scene;
  // The controller comes first so that it runs first in every pass.
  scene.controller = &engine.createObject("GameSystems");
  scene.controller->addComponent<AudioSource>("tap");
  scene.systems = &scene.controller->addComponent<GameSystems>();
  buildSceneServices(engine);
  scene.levelArea = &engine.createObject("LevelArea");

  buildLevelBackground(engine, scene);
  buildLevelWorld(engine, scene);
  buildDrawingTool(engine, scene);
  buildLevelHud(engine, scene);
  buildClearedMenu(engine, scene);
  buildTutorialPanel(engine, scene);

  GameSystems& gs = *scene.systems;
  gs.DrawingManager = scene.drawingManager;
  gs.PencilProgressBar = scene.inkBar;
  gs.GameClearedMenu = scene.clearedMenu;
  gs.TutorialsPanel = scene.tutorialPanel;
  gs.FireBall = scene.fireBall;
  gs.Replay = scene.replayButton;
  // Element 1 is the level area shown for the levels 1..80.
  gs.Levels = {nullptr, scene.levelArea};
  if (GameObject* tools = engine.findAny("ToolButtons")) {
    if (auto* tuck = tools->getComponent<ToolBarTuck>()) tuck->Menu = scene.clearedMenu;
  }
  // A candle or fire ball low in the field shows through the tool button over it.
  for (const char* name : {"BreakerButton", "TimerBombButton", "PencilButton"}) {
    if (GameObject* button = engine.findAny(name)) {
      ToolButtonFade& fade = button->addComponent<ToolButtonFade>();
      fade.Candle = scene.candle;
      fade.FireBall = scene.fireBall;
    }
  }
  if (GameObject* axis = engine.findAny("MenuAxis")) {
    axis->addComponent<ToolBarAxis>().ToolBarEdge = engine.findAny("ToolBarEdge");
  }
  // The advertising identifiers and the maker's page are settings.
  const Settings& settings = gameSettings();
  gs.gameId = settings.adGameId;
  gs.testMode = settings.adTestMode;
  gs.socialPage = settings.socialPage;
}

void registerGameScenes(Engine& engine) {
  engine.registerScene(kTitleScene, 0, buildTitleScene);
  engine.registerScene(kLevelScene, 1, buildLevelScene);
  installGameLayers(engine);
}

}  // namespace wick
