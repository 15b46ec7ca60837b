#include "level/candle.h"

#include "state/game_state.h"
#include "state/saved_progress.h"

namespace wick {

void Candle::onStart() {
  if (CandleFire) CandleFire->setActive(false);
}

void Candle::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag != "Fire") return;
  if (CandleFire) CandleFire->setActive(true);
  if (gameObject().name == "CandleTitle") return;
  _Singleton& s = _Singleton::Instance();
  s.GameCleared = true;
  setFlagAt(s.LevelCleared, s.currentLevel, true);
  if (flagAt(s.LevelCleared, 1)) setFlagAt(s.TutorialOnce, 0, true);
  if (flagAt(s.LevelCleared, 11)) setFlagAt(s.TutorialOnce, 1, true);
  if (flagAt(s.LevelCleared, 21)) setFlagAt(s.TutorialOnce, 2, true);
  for (size_t i = 0; i < s.LevelCleared.size(); ++i) {
    if (s.LevelCleared[i]) s.MaxLevelCleared = static_cast<int32_t>(i);
  }
  SaveStore& store = progressStore();
  store.saveBoolArray("LevelCleared", s.LevelCleared);
  store.saveInt("currentLevel", s.currentLevel);
  store.saveBoolArray("TutorialOnce", s.TutorialOnce);
  store.saveInt("MaxLevelCleared", s.MaxLevelCleared);
}

void CandleFire::onStart() {
  if (auto* src = gameObject().getComponent<AudioSource>()) src->playDelayed(0.8f);
}

FireBallTuning fireBallTuning(int level) {
  switch (level) {
    case 17:
    case 28:
    case 29:
    case 30:
    case 36:
    case 45:
    case 51:
      return {0.1f, 0.0f};
    case 37:
    case 38:
    case 52:
    case 53:
    case 57:
      return {1.0f, 0.0f};
    case 54:
    case 56:
      return {50.0f, -10.0f};
    default:
      return {15.0f, 0.0f};
  }
}

void FireBall::onStart() {
  auto* rb = gameObject().getComponent<RigidBody>();
  if (!rb) return;
  rb->setMass(15.0f);
  rb->setConstantTorque(0.0f);
  const FireBallTuning t = fireBallTuning(_Singleton::Instance().currentLevel);
  rb->setMass(t.mass);
  rb->setConstantTorque(t.torque);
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
  light->intensity -= Sqr * 0.0001f / d;
  if (light->intensity <= 0.0f) engine().destroy(gameObject());
}

}  // namespace wick
