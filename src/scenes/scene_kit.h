#pragma once
// Small helpers the scene builders share: UI objects, buttons and labels.

#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace wick {

// An empty object on the UI layer at a UI position.
GameObject& makeUiObject(Engine& engine, const std::string& name, GameObject* parent,
                         Vec2 position);

// A button with a sprite: a sprite widget for its look and a button that calls onClick.
GameObject& makeButton(Engine& engine, const std::string& name, GameObject* parent, Vec2 position,
                       Vec2 size, const std::string& sprite, std::function<void()> onClick);

// A label with text.
Label& makeLabel(Engine& engine, const std::string& name, GameObject* parent, Vec2 position,
                 const std::string& text, float fontSize);

// A sprite widget (a picture) on its own object.
SpriteWidget& makePicture(Engine& engine, const std::string& name, GameObject* parent,
                          Vec2 position, Vec2 size, const std::string& sprite);

}  // namespace wick
