#pragma once
// The game's own content on the platform's generic registries: its sprites, drawn
// icons and sounds, and the layers its objects live on.

namespace wick {

class Engine;

// Registers every sprite, drawn icon, clip and render look of the game, once per process (later
// calls do nothing). Call before a window, a sprite registry or a sound backend is made.
void registerGameContent();

// Names the engine's layers, sets their draw order and the collision matrix. Call on a fresh
// engine, before anything is placed on a layer.
void installGameLayers(Engine& engine);

// The pieces registerGameContent puts together.
void registerGameSprites();
void registerGameIcons();
void registerGameClips();
void registerGameLooks();

}  // namespace wick
