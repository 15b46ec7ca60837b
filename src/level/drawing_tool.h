#pragma once
// The pencil of a level: while a finger is held on the play area a stroke grows
// behind the pointer "MousePointer"; when the finger lifts the stroke becomes a
// rigid body that falls and collides. Ink (PencilRemnants) is paid by length.
// The freeze, lifetime and guide companions are in drawing_companions.h.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "level/drawing_companions.h"
#include "platform/engine/components.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"

namespace wick {

// Builds the closed outline around a stroke's points: each point widened
// sideways by a width running from widthStart at the first point to widthEnd at
// the last; 2k vertices, the minus side from the last point back to the first,
// then the plus side from the first to the last. The result is the same as a
// rebuild from scratch, but rungs whose inputs did not change since the last
// call are reused, so adding a point to a long stroke costs no trigonometry for
// the old points.
class StrokeOutline {
 public:
  // Drawing form: the newest point's rung stands straight up and down. Release
  // form: the last rung keeps the direction of the pair before it.
  enum class Form { Drawing, Release };

  // Outline of `points` into `out`; `colliderAngle` ends as the direction of
  // the last pair (unchanged for a single point in the drawing form).
  void build(std::span<const Vec2> points, float widthStart, float widthEnd, Form form,
             float& colliderAngle, std::vector<Vec2>& out);
  // Forgets the reusable rungs (a new stroke).
  void clear();

 private:
  std::vector<Vec2> points_;   // inputs of the last build
  std::vector<Vec2> offsets_;  // sideways offset of each rung
  std::vector<float> angles_;  // direction angle of each rung
  float widthStart_ = 0.0f;
  float widthEnd_ = 0.0f;
  Form form_ = Form::Drawing;
};

// What a point query found; only the collider is used.
struct CastHit {
  Collider* collider = nullptr;
  Vec2 point;
  Vec2 normal;
  float distance = 0.0f;
  float fraction = 0.0f;
};

// The tool is never copied: its field `clone` (the current stroke body) takes
// the name of the component copy hook.
class DrawingManager : public Behaviour {
 public:
  enum class ColliderTypeChoices : int32_t { Polygon_Collider = 0, Edge_Collider = 1 };
  enum class overlapHandlingChoices : int32_t {
    Follow_The_Edge = 0,
    Cut_After_Collision = 1,
    None = 2
  };

  LineRenderer* pathLineRenderer = nullptr;
  EdgeCollider* pathEdgeCollider = nullptr;
  PolygonCollider* pathPolygonCollider = nullptr;
  RigidBody* pathRigidbody = nullptr;
  int32_t posCount = 0;
  static inline int32_t cloneNumber = 0;
  float colliderAngle = 0.0f;
  std::vector<Vec2> newVerticies;
  std::vector<Vec2> newVerticies2;
  std::vector<Vec2> newVerticies_;
  GameObject* path = nullptr;
  GameObject* massCenter = nullptr;
  GameObject* mousePointer = nullptr;
  ObjectRef massCenterClone;
  ObjectRef clone;
  Vec2 centerOfMass;
  int32_t centerOfMassCount = 0;
  CastHit hit;
  CastHit mouseRay;
  uint32_t layerMask = 0xffffffffu;
  bool mouseHit = false;
  bool canDraw = true;
  GameObject* MenuAxis = nullptr;
  bool MenuClick = false;
  Color colorStart;
  Color colorEnd;
  PhysicsMaterial material;
  float widthStart = 0.15f;
  float widthEnd = 0.15f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float verticesDistance = 0.1f;
  bool fixedPosition = false;
  bool isPermanent = false;
  float lifeTime = 0.0f;
  ColliderTypeChoices colliderType = ColliderTypeChoices::Polygon_Collider;
  bool showMassCenter = false;
  int32_t massCenterPrecision = 10;
  bool dynamicMass = true;
  float massScale = 1.0f;
  float gravityScale = 1.0f;
  overlapHandlingChoices overlapHandling = overlapHandlingChoices::Follow_The_Edge;
  bool freezeWhileDrawing = true;
  std::string tagCantDraw;
  std::vector<std::string> tagsCantdraw;
  float lenghLimit = 0.0f;
  float lineLength = 0.0f;
  bool useCombinedClick = false;
  Key combinedKey = Key::LeftShift;

  // Set-up when the tool first runs.
  void onStart() override;
  // The pointer follows the finger.
  void onFixedStep() override;
  // Presses, strokes and the tool bar.
  void onFrame() override;

  // Tries to add one point at the pointer.
  void DrawVisibleLine();
  // Finishes the current press: the stroke becomes a body or is discarded.
  void EndDrawing();
  // Centre-of-mass samples over the first `width` points; raises the mass with dynamicMass.
  void CalculatesPrevCenterOfMassAndMass(float width);

  // tagCantDraw split at every comma, nothing trimmed, empty parts kept.
  static std::vector<std::string> splitTags(const std::string& text);

 private:
  void beginStroke();
  CastHit castAt(Vec2 world) const;
  Vec2 fingerWorld() const;
  Vec2 pointerPosition() const;
  GameObject* liveClone() const;

  CircleCollider* pointerCollider_ = nullptr;
  TargetJoint* pointerJoint_ = nullptr;
  RigidBody* pointerBody_ = nullptr;
  // A stroke body was begun by this press and not yet finished. canDraw alone
  // cannot tell: it is also set when the tool wakes up in the middle of a press.
  bool strokeOpen_ = false;
  StrokeOutline outline_;
};

}  // namespace wick
