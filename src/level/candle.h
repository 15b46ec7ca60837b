#pragma once
// The candle goal, its flame, the fire ball (its mass and torque come from the
// level's file) and the fading flash light.

#include "platform/engine/components.h"
#include "platform/engine/physics_components.h"

namespace wick {

class Candle : public Behaviour {
 public:
  WICK_CLONEABLE(Candle)
  GameObject* CandleFire = nullptr;
  void onStart() override;
  void onTriggerEnter(Collider& other) override;
};

class CandleFire : public Behaviour {
 public:
  WICK_CLONEABLE(CandleFire)
  void onStart() override;
};

class FireBall : public Behaviour {
 public:
  WICK_CLONEABLE(FireBall)
  void onStart() override;
};

class lightScript : public Behaviour {
 public:
  WICK_CLONEABLE(lightScript)
  bool Impact = false;
  float Sqr = 0.0f;
  void onStart() override;
  void onFrame() override;
};

}  // namespace wick
