#include "platform/engine/components.h"
#include "platform/ui/widgets.h"
#include "scenes/level_scene.h"
#include "scenes/scene_kit.h"
#include "title/title_screen.h"

namespace wick {

void buildTitleScene(Engine& engine) {
  UiSystem::of(engine);
  // The controller is made first: its creation step loads the saved progress
  // before any other behaviour of the scene reads the record.
  GameObject& ctrl = engine.createObject("GameStartSystem");
  ctrl.addComponent<AudioSource>("tap");
  GameStartSystem& gss = ctrl.addComponent<GameStartSystem>();
  GameStartSystem* g = &gss;

  GameObject& root = makeUiObject(engine, "TitleMenu", nullptr, {0.0f, 0.0f});
  makeLabel(engine, "TitleLabel", &root, {0.0f, 600.0f}, "Wick", 160.0f);
  makeButton(engine, "PlayButton", &root, {0.0f, -200.0f}, {420.0f, 180.0f}, "Button",
             [g] { g->replay(); });
  gss.LeftArrow = &makeButton(engine, "LeftArrow", &root, {-330.0f, 0.0f}, {150.0f, 150.0f},
                              "Arrow_Left", [g] { g->BackWard(); });
  gss.RightArrow = &makeButton(engine, "RightArrow", &root, {330.0f, 0.0f}, {150.0f, 150.0f},
                               "Arrow_Right", [g] { g->ForWard(); });
}

}  // namespace wick
