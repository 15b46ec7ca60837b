/*
 * Lights the goal candle when a collider tagged "Fire" enters its trigger, then records the clear
 * in the shared _Singleton and writes it to the progress store. The flame object starts inactive
 * and is switched on by that touch. The fire ball and the fading light set themselves up on start,
 * independently of the candle.
 */
#include "level/candle.h"

#include <algorithm>

#include "level/level_catalog.h"
#include "level/moments.h"
#include "scores/result_score.h"
#include "state/game_state.h"
#include "state/saved_progress.h"

namespace wick {

void Candle::onStart() {
  if (CandleFire) CandleFire->setActive(false);
}

void Candle::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag != "Fire") return;
  if (CandleFire) CandleFire->setActive(true);
  // The title candle only lights up; it leaves game state and saved progress untouched.
  if (gameObject().name == "CandleTitle") return;
  _Singleton& s = _Singleton::Instance();
  // Must be read before GameCleared is set below: a second touch then neither replays the moment
  // nor counts the result again, though it still saves.
  const bool firstLight = !s.GameCleared;
  if (firstLight && CandleFire) candleMoment(engine(), CandleFire->position());
  s.GameCleared = true;
  // A level number past the game's levels is never recorded as cleared.
  const bool known = s.currentLevel >= 1 && s.currentLevel <= _Singleton::kLastPlayedLevel;
  if (known) setFlagAt(s.LevelCleared, s.currentLevel, true);
  if (flagAt(s.LevelCleared, 1)) setFlagAt(s.TutorialOnce, 0, true);
  if (flagAt(s.LevelCleared, 11)) setFlagAt(s.TutorialOnce, 1, true);
  if (flagAt(s.LevelCleared, 21)) setFlagAt(s.TutorialOnce, 2, true);
  const size_t levels =
      std::min(s.LevelCleared.size(), static_cast<size_t>(_Singleton::kLastPlayedLevel) + 1);
  // Ascending order lets the highest set index win: flags at 1 and 4 give 4. With no flag set, the
  // old maximum stays.
  for (size_t i = 0; i < levels; ++i) {
    if (s.LevelCleared[i]) s.MaxLevelCleared = static_cast<int32_t>(i);
  }
  SaveStore& store = progressStore();
  store.saveBoolArray("LevelCleared", s.LevelCleared);
  store.saveInt("currentLevel", s.currentLevel);
  store.saveBoolArray("TutorialOnce", s.TutorialOnce);
  store.saveInt("MaxLevelCleared", s.MaxLevelCleared);
  if (firstLight) countResultAtClear();
}

void CandleFire::onStart() {
  if (auto* src = gameObject().getComponent<AudioSource>()) src->playDelayed(0.8f);
}

void FireBall::onStart() {
  auto* rb = gameObject().getComponent<RigidBody>();
  if (!rb) return;
  rb->setMass(15.0f);
  rb->setConstantTorque(0.0f);
  // Without level data, the mass of 15 and zero torque set above remain.
  if (const LevelData* level = currentLevelData()) {
    rb->setMass(level->fireBall.mass);
    rb->setConstantTorque(level->fireBall.torque);
  }
}

void lightScript::onStart() {
  Impact = true;
  auto* light = gameObject().getComponent<Light>();
  if (!light) return;
  light->intensity = 7.0f;
  const float i = light->intensity;
  Sqr = i * i * (i < 0.0f ? -1.0f : 1.0f);
}

void lightScript::onFrame() {
  if (!Impact) return;
  auto* light = gameObject().getComponent<Light>();
  if (!light) return;
  const float d = engine().clock().deltaTime;
  // A frame of no time would divide by zero: skip the fade for it.
  if (d <= 0.0f) return;
  // With Sqr at 49, a 0.02 s frame takes off 0.245, so 7.0 lasts 29 such frames.
  light->intensity -= Sqr * 0.0001f / d;
  if (light->intensity <= 0.0f) engine().destroy(gameObject());
}

}  // namespace wick
