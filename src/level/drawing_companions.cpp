/*
 * Runs the behaviours that depend on the pencil's state. Finished strokes switch between static
 * and dynamic with the shared freeze flag, which DrawingManager raises on a press and drops in
 * EndDrawing. Strokes also count down their own lifetime, and the lesson's trigger areas set
 * DrawOn and Draworders, which DrawingManager reads to allow drawing and advance the tutorial.
 */
#include "level/drawing_companions.h"

#include "level/drawing_tool.h"
#include "state/game_state.h"

namespace wick {

// ---- Freeze while drawing ----

void FreezeMoving::onStart() {
  rigiThis = gameObject().getComponent<RigidBody>();
  drawingManager = engine().find("DrawingManager");
}

void FreezeMoving::onFrame() {
  GameObject* tool = drawingManager.get();
  if (!tool || !rigiThis) return;
  const auto* manager = tool->getComponent<DrawingManager>();
  if (!manager || !manager->freezeWhileDrawing) return;
  const BodyType wanted = freeze ? BodyType::Static : BodyType::Dynamic;
  // A switch drops the body's contacts and speed: only on a real change.
  if (rigiThis->bodyType() != wanted) rigiThis->setBodyType(wanted);
}

// ---- Lifetime ----

void DestroyPath::onStart() {
  if (GameObject* tool = engine().find("DrawingManager")) {
    managerScript = tool->getComponent<DrawingManager>();
  }
  if (!managerScript) return;
  newVerticies = &managerScript->newVerticies;
  // Copied once, so a later change of the tool's lifetime does not reach this stroke.
  destroyCounter = managerScript->lifeTime;
  isPermanent = managerScript->isPermanent;
}

void DestroyPath::onFrame() {
  Engine& e = engine();
  // The release that finishes this stroke starts its countdown.
  if (e.input().touch.ended &&
      gameObject().name == "Drawing" + std::to_string(DrawingManager::cloneNumber - 1)) {
    // cloneNumber is already one past the newest stroke: while "Drawing4" is drawn it is 5. Older
    // strokes keep the countdown they started at their own release.
    canDestroy = true;
  }
  // A lifetime of 0 never enters here, so such a stroke stays, just like a permanent one.
  if (destroyCounter > 0.0f && !isPermanent && canDestroy) {
    destroyCounter -= e.clock().deltaTime;
    if (destroyCounter <= 0.0f) e.destroy(gameObject());
  }
}

// ---- Guide triggers of the drawing lesson ----

namespace {

bool isPointer(const Collider& c) {
  return c.gameObject().name == "MousePointer";
}

}  // namespace

void DrawGuideCollider::onStart() {
  _Singleton& s = _Singleton::Instance();
  for (int i = 0; i < 3; ++i) setFlagAt(s.Draworders, i, false);
}

void DrawGuideCollider::onTriggerEnter(Collider& other) {
  if (isPointer(other)) _Singleton::Instance().DrawOn = true;
}

void DrawGuideCollider::onTriggerStay(Collider& other) {
  _Singleton& s = _Singleton::Instance();
  if (isPointer(other)) s.DrawOn = true;
  // While DrawOn is set, any collider staying in a checkpoint marks it, not just the pointer.
  if (s.DrawOn) {
    const std::string& name = gameObject().name;
    if (name == "Collider1") setFlagAt(s.Draworders, 0, true);
    if (name == "Collider2") setFlagAt(s.Draworders, 1, true);
    if (name == "Collider3") setFlagAt(s.Draworders, 2, true);
  }
  if (!s.DrawOn) {
    for (int i = 0; i < 3; ++i) setFlagAt(s.Draworders, i, false);
  }
}

void DrawGuideCollider::onTriggerExit(Collider& other) {
  // Leaving one area turns drawing off, but a stay in an overlapping area turns it on again.
  if (isPointer(other)) _Singleton::Instance().DrawOn = false;
}

}  // namespace wick
