#pragma once
// Companions of the pencil: the freeze that holds finished strokes still while a
// new one is drawn, the lifetime of a stroke, and the guide triggers of the
// drawing lesson.

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"

namespace wick {

class DrawingManager;

// On every finished stroke body: static while a stroke is drawn (when the tool
// asks for it), dynamic otherwise.
class FreezeMoving : public Behaviour {
 public:
  WICK_CLONEABLE(FreezeMoving)
  RigidBody* rigiThis = nullptr;
  ObjectRef drawingManager;
  // From a press on the play area until that stroke is finished.
  static inline bool freeze = false;

  void onStart() override;
  void onFrame() override;
};

// On the stroke template and so on every stroke: removes a finished stroke once
// its lifetime, counted from its own release, has run out.
class DestroyPath : public Behaviour {
 public:
  WICK_CLONEABLE(DestroyPath)
  bool isPermanent = false;
  // The tool's shape points (shared, not a copy).
  std::vector<Vec2>* newVerticies = nullptr;
  float destroyCounter = 0.0f;
  bool canDestroy = false;
  DrawingManager* managerScript = nullptr;

  void onStart() override;
  void onFrame() override;
};

// A trigger area of the drawing lesson's guide; "Collider1".."Collider3" are
// its checkpoints.
class DrawGuideCollider : public Behaviour {
 public:
  WICK_CLONEABLE(DrawGuideCollider)

  void onStart() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace wick
