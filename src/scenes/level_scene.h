#pragma once
// The level scene "Level" (build index 1) is built from a few parts, each in its own
// file: the level world (fire ball, candle, level blocks, catch area, pool), the
// drawing tool, the HUD, the cleared-level menu and the tutorial overlay. The parts
// share the handles below; the controller is made first and wired last.

#include "level/level_controller.h"
#include "platform/engine/engine.h"

namespace wick {

struct LevelScene {
  GameObject* controller = nullptr;  // carries GameSystems
  GameSystems* systems = nullptr;
  GameObject* fireBall = nullptr;
  GameObject* candle = nullptr;
  GameObject* levelObjects = nullptr;  // block containers
  GameObject* engineSwitch = nullptr;
  GameObject* pool = nullptr;
  GameObject* catchArea = nullptr;
  GameObject* drawingManager = nullptr;
  GameObject* hud = nullptr;
  GameObject* inkBar = nullptr;
  GameObject* replayButton = nullptr;
  GameObject* clearedMenu = nullptr;
  GameObject* tutorialPanel = nullptr;
  GameObject* levelArea = nullptr;  // shown by the controller for levels 1..80
};

inline constexpr const char* kTitleScene = "GAMESTART";
inline constexpr const char* kLevelScene = "Level";

// Builds the whole level scene.
void buildLevelScene(Engine& engine);
// The parts (one file each).
void buildLevelBackground(Engine& engine, LevelScene& scene);
void buildLevelWorld(Engine& engine, LevelScene& scene);
void buildDrawingTool(Engine& engine, LevelScene& scene);
void buildLevelHud(Engine& engine, LevelScene& scene);
void buildClearedMenu(Engine& engine, LevelScene& scene);
void buildTutorialPanel(Engine& engine, LevelScene& scene);

// Builds the title scene "GAMESTART" (build index 0).
void buildTitleScene(Engine& engine);

// The cameras' screen fit and the music player, which both scenes hold.
void buildSceneServices(Engine& engine);

// Registers both scenes and the layer rules they share.
void registerGameScenes(Engine& engine);

}  // namespace wick
