#include "level/candle.h"
#include "platform/engine/components.h"
#include "platform/engine/physics_components.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"

namespace wick {

// The play field: the fire ball, the candle, a floor, the catch area and the pool.
void buildLevelWorld(Engine& engine, LevelScene& scene) {
  _Singleton::Instance();

  GameObject& ball = engine.createObject("FireBall");
  ball.tag = "Fire";
  ball.setLayer(engine.layerIndex("Fire"));
  ball.setPosition({0.0f, 1.15f});
  auto& rb = ball.addComponent<RigidBody>();
  rb.allowSleep = false;  // a sleeping ball would never be seen by the candle
  rb.bullet = true;
  ball.addComponent<CircleCollider>(0.28f);
  ball.addComponent<SpriteRenderer>("FireBall_0", Vec2{0.7f, 0.7f});
  ball.addComponent<FireBall>();
  scene.fireBall = &ball;

  GameObject& candle = engine.createObject("Candle");
  candle.setLayer(engine.layerIndex("Candle"));
  candle.setPosition({0.0f, -0.5f});
  auto& box = candle.addComponent<BoxCollider>(Vec2{0.5f, 0.6f});
  box.setTrigger(true);
  candle.addComponent<SpriteRenderer>("Candle", Vec2{0.4f, 0.8f});
  GameObject& flame = engine.createObject("CandleFire", &candle);
  flame.setLocalPosition({0.0f, 0.5f});
  flame.addComponent<AudioSource>("flame");
  flame.addComponent<CandleFire>();
  flame.addComponent<SpriteRenderer>("CandleFlame_0", Vec2{0.3f, 0.45f});
  candle.addComponent<Candle>().CandleFire = &flame;
  scene.candle = &candle;

  GameObject& floor = engine.createObject("Floor", scene.levelArea);
  floor.setLayer(engine.layerIndex("Pieces"));
  floor.setPosition({0.0f, -4.6f});
  floor.addComponent<BoxCollider>(Vec2{8.0f, 0.4f});

  GameObject& pool = engine.createObject("GamePool");
  pool.addComponent<ObjectPool>();
  scene.pool = &pool;
}

}  // namespace wick
