#pragma once
// The breaker and the timer bomb: the level's tap handler, the bomb and its
// countdown label, the counter of bombs on screen, the white flash, the impact
// effect with its blast, and the glass hinge.

#include <string>
#include <vector>

#include "platform/engine/components.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"

namespace wick {

// ---- The tap handler ----

// Presses and releases on the play field: the breaker shatters glass where the
// pointer is let go, the timer bomb drops a bomb there.
class ClickToExplode : public Behaviour {
 public:
  WICK_CLONEABLE(ClickToExplode)
  int Requires = 0;                       // the primary pointer (first touch)
  float Intercept = 0.0f;                 // depth of the pointer plane (flat in 2D)
  GameObject* ExplosionEffect = nullptr;  // only tested for presence
  int32_t FractureCount = 5;
  float Force = 0.0f;
  Vec2 explosionPosition;
  Vec2 touchedPosition;
  GameObject* ClickToExplodeCollider = nullptr;  // the catch area

  void onFrame() override;
  // Pushes the fragments of one fracture away from the release point.
  void OnEndSplit(const std::vector<GameObject*>& pieces);

 private:
  void press();
  void release();
  void breakGlass();
  void dropBomb();
  // A bomb dropped at the release point would overlap a body that is moving there.
  bool bombWouldHitMovingBody() const;
  Vec2 pointerInWorld() const;
};

// ---- The timer bomb ----

class TimerBomb : public Behaviour {
 public:
  WICK_CLONEABLE(TimerBomb)
  GameObject* ImpactEffect = nullptr;
  float passTime = 0.0f;
  float explosionTime = 3.0f;

  void onTaken() override;
  void onStart() override;
  void onFrame() override;
};

// The bomb's countdown, kept upright while the bomb rolls.
class TimerBombLabel : public Behaviour {
 public:
  WICK_CLONEABLE(TimerBombLabel)
  float rotation = 0.0f;

  void onStart() override;
  void onTaken() override;
  void onFrame() override;

 private:
  double takenAt_ = 0.0;
  float countFrom_ = 3.0f;
};

// Keeps the record's count of bombs on screen.
class BombNumberChecker : public Behaviour {
 public:
  WICK_CLONEABLE(BombNumberChecker)
  void onActivate() override;
  void onDeactivate() override;
  bool wantsSteps() const override { return false; }
};

// Returns the white flash to the pool after its second of life.
class WhiteFlash_Despawn : public Behaviour {
 public:
  WICK_CLONEABLE(WhiteFlash_Despawn)
  float passTime = 1.0f;
  void onFrame() override;
  void onReturned() override;
};

// Returns the impact effect to the pool a little more than 3 s after it was taken.
class MobileExplosion3D_7 : public Behaviour {
 public:
  WICK_CLONEABLE(MobileExplosion3D_7)
  float passTime = 0.0f;
  void onTaken() override;
  void onFrame() override;
};

// What an impact effect does to the world when it appears: a radial push on the
// dynamic bodies near it, weaker with distance, and the release of the glass hinges
// it reaches. It does not crack glass; only the breaker does.
class BlastWave : public Component {
 public:
  WICK_CLONEABLE(BlastWave)
  float radius = 2.0f;          // reach, from the effect to a body's nearest shape point
  float impulse = 30.0f;        // push at the centre; falls linearly to 0 at `radius`
  float maxSpeedChange = 4.0f;  // a light body gets at most this speed from one effect
  void onTaken() override;
  bool wantsSteps() const override { return false; }
};

// Applies one blast at a world point (what BlastWave does when taken).
void blastAt(Engine& engine, Vec2 centre, const BlastWave& blast);

// Distance from a world point to the shapes of an object's colliders (0 inside).
float distanceToShapes(const GameObject& object, Vec2 point);

// ---- Glass hinge ----

// A glass pane held still until it is damaged; then it moves under gravity and
// its joints (a pin, where the pane has one).
class GlassHinge : public Behaviour {
 public:
  WICK_CLONEABLE(GlassHinge)
  void Damaged();
  bool wantsSteps() const override { return false; }
};

}  // namespace wick
