/*
 * Builds the basic UI objects of a scene in steps: makeButton, makeLabel and makePicture start
 * from makeUiObject and add their widgets, so the UI layer and the local position are set in one
 * place. The engine creates the objects, and callers get references through which they set depth,
 * colour and the like.
 */
#include "scenes/scene_kit.h"

namespace wick {

GameObject& makeUiObject(Engine& engine, const std::string& name, GameObject* parent,
                         Vec2 position) {
  GameObject& o = engine.createObject(name, parent);
  o.setLayer(engine.layerIndex("UI"));
  o.setLocalPosition(position);
  return o;
}

GameObject& makeButton(Engine& engine, const std::string& name, GameObject* parent, Vec2 position,
                       Vec2 size, const std::string& sprite, std::function<void()> onClick) {
  GameObject& o = makeUiObject(engine, name, parent, position);
  auto& pic = o.addComponent<SpriteWidget>();
  pic.sprite = sprite;
  pic.size = size;
  auto& b = o.addComponent<Button>();
  b.size = size;
  b.onClick = std::move(onClick);
  return o;
}

Label& makeLabel(Engine& engine, const std::string& name, GameObject* parent, Vec2 position,
                 const std::string& text, float fontSize) {
  GameObject& o = makeUiObject(engine, name, parent, position);
  auto& l = o.addComponent<Label>();
  l.text = text;
  l.fontSize = fontSize;
  // The width is an estimate from the byte count plus two: "1" at size 170 gives 0.6 * 170 * 3 =
  // 306 by 238.
  l.size = {fontSize * 0.6f * static_cast<float>(text.size() + 2), fontSize * 1.4f};
  return l;
}

SpriteWidget& makePicture(Engine& engine, const std::string& name, GameObject* parent,
                          Vec2 position, Vec2 size, const std::string& sprite) {
  GameObject& o = makeUiObject(engine, name, parent, position);
  auto& pic = o.addComponent<SpriteWidget>();
  pic.sprite = sprite;
  pic.size = size;
  return pic;
}

}  // namespace wick
