// The game's layers: their names (the index is the physics filter bit), the order the world
// draws them in, which of them touch each other, and how the renderer dresses them.

#include <mutex>
#include <string_view>
#include <utility>

#include "content/content.h"
#include "platform/engine/engine.h"
#include "platform/render/render_looks.h"

namespace wick {

namespace {

// Index order; "Default" must stay first (objects start there).
constexpr std::string_view kLayers[] = {"Default", "Drawing", "OnDraw", "UI",     "Pieces",
                                        "Fire",    "Pointer", "Catch",  "Guide",  "Effects",
                                        "Bombs",   "Glass",   "Candle", "Engine", "Title"};

// Back to front: scenery, guides and machine parts, the pieces, the goal, strokes, bombs,
// the fire, effects.
constexpr std::string_view kDrawOrder[] = {"Default", "Title",   "Guide",   "Engine", "Pieces",
                                           "Glass",   "Candle",  "Drawing", "OnDraw", "Bombs",
                                           "Fire",    "Effects", "Pointer", "Catch",  "UI"};

// Layers that touch nothing: they only answer point queries (the catch area and its
// blockers; the widgets' shields).
constexpr std::string_view kQueryOnly[] = {"Catch", "UI"};

// A stroke being drawn and the pointer (both "OnDraw") slide along the still world but never
// touch what moves on its own or must not be pushed by a finger, nor each other.
constexpr std::string_view kUntouchedWhileDrawing[] = {
    "OnDraw", "Fire", "Bombs", "Candle", "Catch", "Effects", "UI", "Title", "Pointer"};

}  // namespace

void registerGameLooks() {
  RenderLooks looks;
  looks.cardLayers = {"Pieces", "Engine"};
  looks.glassLayers = {"Glass"};
  looks.glassTag = "Glass";
  looks.cardTexture = "Solid";
  looks.glassTexture = "Glass";
  looks.machineLayers = {"Engine"};
  looks.machineTexture = "Machine";
  looks.pencilLayers = {"Drawing", "OnDraw"};
  // The graphite grain ("Graphite") costs the software renderer 4 ms a frame over ten long
  // strokes: left off until it is cheaper.
  looks.pencilTexture = "";
  // Menu frames and buttons keep their borders when stretched (borders in the sprites' own
  // pixels).
  looks.frames = {
      {"Panel", 48.0f}, {"Window", 68.0f}, {"MenuBG", 48.0f}, {"Button", 44.0f}, {"Badge", 28.0f}};
  // The slate frame is the slate of its prize, whatever tint the menu frame gives it.
  looks.ownColours = {"MenuBG"};
  looks.windowIcon = "AppIcon";
  setRenderLooks(std::move(looks));
}

void installGameLayers(Engine& engine) {
  engine.setLayerNames(kLayers);
  engine.setDrawOrder(kDrawOrder);
  for (std::string_view name : kQueryOnly) {
    const int layer = engine.layerIndex(std::string(name));
    for (int i = 0; i < Engine::kLayerCount; ++i) engine.setLayerCollision(layer, i, false);
  }
  const int onDraw = engine.layerIndex("OnDraw");
  for (std::string_view name : kUntouchedWhileDrawing) {
    engine.setLayerCollision(onDraw, engine.layerIndex(std::string(name)), false);
  }
  // The drawing lesson's guide areas feel the pointer and nothing else.
  const int guide = engine.layerIndex("Guide");
  for (int i = 0; i < Engine::kLayerCount; ++i) engine.setLayerCollision(guide, i, i == onDraw);
}

void registerGameContent() {
  static std::once_flag once;
  std::call_once(once, [] {
    registerGameSprites();
    registerGameIcons();
    registerGameClips();
    registerGameLooks();
  });
}

}  // namespace wick
