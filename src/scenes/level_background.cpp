// The level's background picture: the background skin chosen in the settings.

#include "platform/engine/components.h"
#include "scenes/level_scene.h"
#include "title/skins.h"

namespace wick {

void buildLevelBackground(Engine& engine, LevelScene& /*scene*/) {
  GameObject& bg = engine.createObject("LevelBackground");
  // Large enough for every screen fit: 7.5 wide on a 3:4 tablet, 13.2 high on 9:21.
  bg.addComponent<SpriteRenderer>("BGSkin01", Vec2{8.0f, 14.2f}).order = -100;
  bg.addComponent<BackGroundTexture>();
}

}  // namespace wick
