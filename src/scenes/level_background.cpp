// The level's background picture: the background skin chosen in the settings.

#include "platform/engine/components.h"
#include "scenes/level_scene.h"
#include "title/skins.h"

namespace wick {

void buildLevelBackground(Engine& engine, LevelScene& /*scene*/) {
  GameObject& bg = engine.createObject("LevelBackground");
  // Large enough for the tallest screen fit (camera size 6.3 on a 9:20 screen).
  bg.addComponent<SpriteRenderer>("BGSkin01", Vec2{7.4f, 13.2f}).order = -100;
  bg.addComponent<BackGroundTexture>();
}

}  // namespace wick
