#include <algorithm>
#include <cstdio>

#include "level/breaker_bomb.h"
#include "level/candle.h"
#include "level/fracture.h"
#include "level/level_catalog.h"
#include "level/level_layout.h"
#include "level/level_loader.h"
#include "level/mechanisms.h"
#include "level/moments.h"
#include "platform/engine/components.h"
#include "platform/engine/physics_components.h"
#include "platform/ui/widgets.h"
#include "scenes/level_scene.h"
#include "scenes/scene_kit.h"
#include "state/game_state.h"

namespace wick {

namespace {

// ---- Scene values ----

// Pushes the shards of a pane apart: a shard 0.5 units from the tap gets 1.5 N·s.
constexpr float kFragmentForce = 3.0f;
// Query priority of the catch area: above every piece, below the blockers under
// the HUD's buttons (100), so a press on a button never counts as a press on the field.
constexpr int kCatchPriority = 50;
constexpr int kBlockerPriority = 100;
// Wide and tall enough for the tallest screen fit (camera size 6.3).
constexpr Vec2 kCatchSize{8.0f, 14.0f};

std::string numbered(const char* prefix, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02d", prefix, n);
  return buf;
}

GameObject& makeFireBall(Engine& engine, Vec2 at) {
  GameObject& ball = engine.createObject("FireBall");
  ball.tag = "Fire";
  ball.setLayer(engine.layerIndex("Fire"));
  ball.setPosition(at);
  auto& rb = ball.addComponent<RigidBody>();
  rb.allowSleep = false;  // a sleeping ball would never be seen by the candle
  rb.bullet = true;       // fast balls must not tunnel through thin strokes
  ball.addComponent<CircleCollider>(0.28f).setMaterial({0.4f, 0.1f});
  ball.addComponent<SpriteRenderer>("FireBall_0", Vec2{0.7f, 0.7f});
  auto& glow = ball.addComponent<Light>();
  glow.radius = 1.3f;
  ball.addComponent<FireBall>();
  return ball;
}

GameObject& makeCandle(Engine& engine, Vec2 at) {
  GameObject& candle = engine.createObject("Candle");
  candle.setLayer(engine.layerIndex("Candle"));
  candle.setPosition(at);
  auto& box = candle.addComponent<BoxCollider>(Vec2{0.5f, 0.6f});
  box.setTrigger(true);
  candle.addComponent<SpriteRenderer>("Candle", Vec2{0.4f, 0.8f});
  GameObject& flame = engine.createObject("CandleFire", &candle);
  flame.setLocalPosition({0.0f, 0.5f});
  flame.addComponent<AudioSource>("flame");
  flame.addComponent<CandleFire>();
  // Lit, the flame flares up and its glow spreads warm over the field (the glow comes
  // first, so that the flame draws over it).
  auto& glow = flame.addComponent<Light>();
  glow.color = {1.0f, 0.72f, 0.36f, 1.0f};
  glow.radius = 0.8f;
  flame.addComponent<SpriteRenderer>("CandleFlame_0", Vec2{0.3f, 0.45f});
  flame.addComponent<FlameGrow>();
  // The flame starts only when the candle is lit, and with it its delayed sound.
  flame.setActive(false);
  candle.addComponent<Candle>().CandleFire = &flame;
  return candle;
}

// The switch button, its blocker, and the "Switches" object that takes over the
// button's place once. Made before the level blocks, so that the switches clear
// the engine state before a block sets it: levels 48 and 68 start running.
GameObject& makeEngineSwitch(Engine& engine, GameSystems* gs) {
  GameObject& canvas = makeUiObject(engine, "EngineSwitchCanvas", nullptr, {0.0f, 0.0f});
  // The switch belongs to the machine it drives: it keeps to the world on every screen.
  canvas.addComponent<WorldLock>(Vec2{0.0f, 0.0f}, Vec2{1.0f, 1.0f});
  GameObject& button = makeButton(engine, "EngineSwitch", &canvas, {0.0f, 500.0f}, {150.0f, 150.0f},
                                  "Switch_Out", [gs] {
                                    if (gs) gs->EngineSwitch();
                                  });
  button.addComponent<EngineSwitch>();

  GameObject& blocker = engine.createObject("EngineSwitchBlocker");
  blocker.setLayer(engine.layerIndex("Catch"));
  auto& box = blocker.addComponent<BoxCollider>(Vec2{1.0f, 1.0f});
  box.setTrigger(true);
  box.setQueryPriority(kBlockerPriority);
  blocker.setActive(false);
  button.addComponent<PressBlocker>().blocker = &blocker;

  // Local ((X + 6) * 5, Y * 5) under a parent at (-6, 0) scaled by 0.2 lands on the
  // button's own place (X, Y): a gear that sits behind the switch.
  GameObject& frame = makeUiObject(engine, "SwitchesFrame", nullptr, {-6.0f, 0.0f});
  frame.setLocalScale({0.2f, 0.2f});
  frame.addComponent<WorldLock>(Vec2{-6.0f, 0.0f}, Vec2{0.2f, 0.2f});
  GameObject& switches = makeUiObject(engine, "Switches", &frame, {0.0f, 0.0f});
  auto& gear = switches.addComponent<SpriteWidget>();
  gear.sprite = "Gear";
  gear.size = {950.0f, 950.0f};
  gear.depth = -1;
  switches.addComponent<EngineSwitch>().engineSwitch = &button;
  return button;
}

// ---- Pool templates (kept inactive; the pool hands out copies) ----

GameObject& makeFlashTemplate(Engine& engine, GameObject& pool) {
  GameObject& t = engine.createObject("WhiteFlash", &pool);
  t.setActive(false);
  t.setLayer(engine.layerIndex("Effects"));
  auto& sprite = t.addComponent<SpriteRenderer>("WhiteFlash", Vec2{1.6f, 1.6f});
  sprite.additive = true;
  sprite.order = 10;
  t.addComponent<WhiteFlash_Despawn>();
  return t;
}

GameObject& makeImpactTemplate(Engine& engine, GameObject& pool) {
  GameObject& t = engine.createObject("ImpactEffect", &pool);
  t.setActive(false);
  t.setLayer(engine.layerIndex("Effects"));
  // No picture of its own: the blast's fireball, smoke and sparks are the pooled particles
  // the bomb sets off (four overlapping pictures here cost the software window its frame
  // rate).
  t.addComponent<MobileExplosion3D_7>();
  auto& blast = t.addComponent<BlastWave>();
  blast.radius = 1.8f;
  blast.impulse = 40.0f;
  blast.maxSpeedChange = 3.5f;
  return t;
}

// A particle of the effects: a sprite on the effects layer, its Particle behaviour, no body.
GameObject& makeParticleTemplate(Engine& engine, GameObject& pool, const char* name,
                                 const char* sprite, float size, int order, bool additive) {
  GameObject& t = engine.createObject(name, &pool);
  t.setActive(false);
  t.setLayer(engine.layerIndex("Effects"));
  auto& sr = t.addComponent<SpriteRenderer>(sprite, Vec2{size, size});
  sr.order = order;
  sr.additive = additive;
  t.addComponent<Particle>();
  return t;
}

// A round particle drawn as a plain disc: far cheaper than a tinted, scaled sprite on the
// software renderer, which is what a burst of many is made of.
GameObject& makeDiscTemplate(Engine& engine, GameObject& pool, const char* name, float size,
                             int order) {
  GameObject& t = engine.createObject(name, &pool);
  t.setActive(false);
  t.setLayer(engine.layerIndex("Effects"));
  auto& disc = t.addComponent<ShapeRenderer>();
  disc.radius = size * 0.5f;
  disc.outlineWidth = 0.0f;
  disc.order = order;
  t.addComponent<Particle>();
  return t;
}

GameObject& makeBombTemplate(Engine& engine, GameObject& pool, GameObject& impact) {
  GameObject& t = engine.createObject("TimerBomb", &pool);
  t.setActive(false);
  t.setLayer(engine.layerIndex("Bombs"));
  auto& rb = t.addComponent<RigidBody>();
  rb.setMass(30.0f);
  t.addComponent<CircleCollider>(0.3f).setMaterial({0.5f, 0.1f});
  t.addComponent<AudioSource>("bomb_drop");
  t.addComponent<Animator>();
  t.addComponent<BombNumberChecker>();
  t.addComponent<TimerBomb>().ImpactEffect = &impact;
  t.addComponent<SpriteRenderer>("TimerBomb_Skin01", Vec2{0.8f, 0.8f}).order = 5;

  // The countdown: a label in world units over the bomb.
  GameObject& label = engine.createObject("TimerBombLabel", &t);
  label.setLayer(engine.layerIndex("Bombs"));
  auto& text = label.addComponent<Label>();
  text.fontSize = 0.34f;
  text.size = {0.6f, 0.45f};
  text.bold = true;
  text.color = {1.0f, 0.98f, 0.92f, 1.0f};
  label.addComponent<Animator>();
  label.addComponent<TimerBombLabel>();
  return t;
}

}  // namespace

// The play field: fire ball, candle, engine switch, catch area, tap handler, pool,
// and the level blocks with the current level's pieces.
void buildLevelWorld(Engine& engine, LevelScene& scene) {
  _Singleton& s = _Singleton::Instance();
  const int level = s.currentLevel;
  std::string error;
  const LevelData* data = levelCatalog().level(level, &error);
  // A level without a readable file is an empty field; the line says why (the catalog
  // has already named a file that is there but does not read).
  if (!data && level >= 1 && level <= kLastLevelNumber &&
      !std::filesystem::exists(levelFilePath(level)))
    engine.log().warn(error);
  const LevelData fallback;
  const LevelData& here = data ? *data : fallback;

  GameObject& ball = makeFireBall(engine, here.fireBall.at);
  GameObject& candle = makeCandle(engine, here.candle.at);
  scene.fireBall = &ball;
  scene.candle = &candle;

  GameObject& engineSwitch = makeEngineSwitch(engine, scene.systems);
  scene.engineSwitch = &engineSwitch;

  // ---- Catch area and tap handler ----
  GameObject& catchArea = engine.createObject("ClickToExplodeCollider");
  catchArea.tag = "ClickToExplodeCollider";
  catchArea.setLayer(engine.layerIndex("Catch"));
  auto& catchBox = catchArea.addComponent<BoxCollider>(kCatchSize);
  catchBox.setTrigger(true);
  catchBox.setQueryPriority(kCatchPriority);
  scene.catchArea = &catchArea;

  // ---- Pool, warmed for the level's allotment so that a tap creates nothing ----
  GameObject& poolObject = engine.createObject("GamePool");
  auto& pool = poolObject.addComponent<ObjectPool>();
  scene.pool = &poolObject;
  GameObject& flash = makeFlashTemplate(engine, poolObject);
  GameObject& impact = makeImpactTemplate(engine, poolObject);
  GameObject& bomb = makeBombTemplate(engine, poolObject, impact);
  const int bombs = std::max(3, here.tools.timerBombs);
  const int flashes = std::clamp(here.tools.breaker, 3, 12);
  pool.addTemplate("WhiteFlash", flash, flashes);
  pool.addTemplate("TimerBomb", bomb, bombs);
  pool.addTemplate("ImpactEffect", impact, 4 * bombs);
  // The particles of the moments: enough for every bomb going off at once, a few panes
  // breaking close together and the candle catching. A burst takes only free copies.
  pool.addTemplate(
      "BlastFlash",
      makeParticleTemplate(engine, poolObject, "BlastFlash", "BlastFlash", 1.6f, 12, false), bombs);
  pool.addTemplate("Smoke", makeDiscTemplate(engine, poolObject, "Smoke", 0.8f, 11), 5 * bombs);
  pool.addTemplate("Spark", makeDiscTemplate(engine, poolObject, "Spark", 0.15f, 13),
                   12 * bombs + 18);
  pool.addTemplate("GlassDust", makeDiscTemplate(engine, poolObject, "GlassDust", 0.09f, 13), 24);
  pool.addTemplate("Glint",
                   makeParticleTemplate(engine, poolObject, "Glint", "Glint", 0.8f, 13, false), 24);
  pool.addTemplate(
      "CandleFlash",
      makeParticleTemplate(engine, poolObject, "CandleFlash", "WhiteFlash", 1.2f, 9, true), 1);
  GameObject& shake = engine.createObject("ScreenShake");
  shake.addComponent<ScreenShake>();

  GameObject& tapper = engine.createObject("ClickToExplode");
  tapper.addComponent<AudioSource>("glass_break");
  auto& click = tapper.addComponent<ClickToExplode>();
  click.FractureCount = 5;
  click.Force = kFragmentForce;
  click.ExplosionEffect = &flash;
  click.ClickToExplodeCollider = &catchArea;

  // ---- Level blocks ----
  // Containers stay inactive until LevelObjects shows the current one: a block that
  // ran for another level would hide the shared engine switch.
  GameObject& levelObjects = engine.createObject("LevelObjects", scene.levelArea);
  auto& chooser = levelObjects.addComponent<LevelObjects>();
  levelObjects.addComponent<LevelRecover>();
  scene.levelObjects = &levelObjects;
  chooser.Levels.assign(11, nullptr);
  std::vector<GameObject*> blocks(11, nullptr);
  for (int k = 1; k <= 10; ++k) {
    GameObject& c = engine.createObject(numbered("LevelBlock", k), &levelObjects);
    c.setActive(false);
    chooser.Levels[static_cast<size_t>(k)] = &c;
    blocks[static_cast<size_t>(k)] = &c;
  }
  auto elementsOf = [&](GameObject& block) {
    std::vector<GameObject*> elements{nullptr};
    for (int i = 1; i <= 20; ++i)
      elements.push_back(&engine.createObject(numbered("Level", i), &block));
    return elements;
  };
  const MenuItems allotments = levelCatalog().menuItems();
  auto fill = [&](auto& b, GameObject& block) {
    b.FireBall = &ball;
    b.Candle = &candle;
    b.EngineSwitch = &engineSwitch;
    b.menuItems = allotments;
    b.Levels = elementsOf(block);
  };
  fill(blocks[1]->addComponent<Levels1>(), *blocks[1]);
  fill(blocks[2]->addComponent<Levels21>(), *blocks[2]);
  fill(blocks[3]->addComponent<Levels41>(), *blocks[3]);
  fill(blocks[4]->addComponent<Levels61>(), *blocks[4]);

  // Only the current level's pieces are built; the other elements stay empty.
  if (data) {
    GameObject* block = blocks[static_cast<size_t>(blockOfLevel(level))];
    GameObject* element = block->child(numbered("Level", elementOfLevel(level)));
    if (element) buildPieces(engine, *element, *data);
  }
}

}  // namespace wick
