#include "level/drawing_tool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "level/level_catalog.h"
#include "state/game_state.h"

namespace wick {

namespace {

// pi/2 as the float the outline adds to every direction angle.
constexpr float kQuarterTurn = 1.5707964f;
// Ink paid per world unit of stroke.
constexpr float kInkPerUnit = 10.0f;
// A stroke released at or below this height keeps a trigger outline and falls through.
constexpr float kSolidReleaseHeight = -3.2f;

bool sameBits(Vec2 a, Vec2 b) {
  return std::memcmp(&a, &b, sizeof(Vec2)) == 0;
}

bool sameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof(float)) == 0;
}

bool sameMaterial(PhysicsMaterial a, PhysicsMaterial b) {
  return a.friction == b.friction && a.bounciness == b.bounciness;
}

}  // namespace

// ---- Stroke outline ----

void StrokeOutline::clear() {
  points_.clear();
  offsets_.clear();
  angles_.clear();
}

void StrokeOutline::build(std::span<const Vec2> p, float widthStart, float widthEnd, Form form,
                          float& colliderAngle, std::vector<Vec2>& out) {
  const size_t k = p.size();
  out.resize(2 * k);
  if (k == 0) {
    clear();
    return;
  }
  // Rung i depends on P[i], P[i+1] (while it is not the last) and its width; the
  // width depends on the point count only when the two widths differ.
  const size_t oldK = points_.size();
  size_t reuse = 0;
  const bool sameWidths = sameBits(widthStart, widthStart_) && sameBits(widthEnd, widthEnd_) &&
                          (widthStart == widthEnd || k == oldK);
  const size_t shared = std::min(k, oldK);
  size_t firstDiff = 0;
  if (sameWidths && shared > 0) {
    // The usual case, a point appended, is one block compare.
    if (std::memcmp(p.data(), points_.data(), shared * sizeof(Vec2)) == 0) {
      firstDiff = shared;
    } else {
      while (firstDiff < shared && sameBits(p[firstDiff], points_[firstDiff])) ++firstDiff;
    }
    reuse = std::min({firstDiff > 0 ? firstDiff - 1 : size_t{0}, oldK - 1, k - 1});
  }
  points_.resize(k);
  std::copy(p.begin() + static_cast<std::ptrdiff_t>(firstDiff), p.end(),
            points_.begin() + static_cast<std::ptrdiff_t>(firstDiff));
  offsets_.resize(k);
  angles_.resize(k);
  widthStart_ = widthStart;
  widthEnd_ = widthEnd;
  form_ = form;

  // A rebuild from scratch would have left the angle of the last reused rung here.
  if (reuse > 0) colliderAngle = angles_[reuse - 1];
  for (size_t i = reuse; i < k; ++i) {
    float a;
    if (i + 1 < k) {
      a = std::atan2(p[i].y - p[i + 1].y, p[i].x - p[i + 1].x) + kQuarterTurn;
      colliderAngle = a;
    } else if (form == Form::Drawing) {
      // The newest point against its own copy: straight up and down.
      a = std::atan2(0.0f, 0.0f) + kQuarterTurn;
      colliderAngle = a;
    } else {
      a = colliderAngle;
    }
    float t = k > 1 ? static_cast<float>(i) / static_cast<float>(k - 1) : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float w = widthStart + (widthEnd - widthStart) * t;
    angles_[i] = a;
    offsets_[i] = {std::cos(a) * w * 0.5f, std::sin(a) * w * 0.5f};
  }
  // Two plain passes (the minus side runs backwards) keep this copy cheap.
  const Vec2* points = points_.data();
  const Vec2* offsets = offsets_.data();
  Vec2* plus = out.data() + k;
  for (size_t i = 0; i < k; ++i) plus[i] = points[i] + offsets[i];
  Vec2* minus = out.data() + (k - 1);
  for (size_t i = 0; i < k; ++i) *(minus - i) = points[i] - offsets[i];
}

// ---- Set-up ----

std::vector<std::string> DrawingManager::splitTags(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

void DrawingManager::onStart() {
  Engine& e = engine();
  mousePointer = e.find("MousePointer");
  if (mousePointer) {
    pointerCollider_ = mousePointer->getComponent<CircleCollider>();
    pointerJoint_ = mousePointer->getComponent<TargetJoint>();
    pointerBody_ = mousePointer->getComponent<RigidBody>();
  }
  cloneNumber = 0;
  // No press is in progress when the tool wakes, so no stroke may stay frozen.
  FreezeMoving::freeze = false;
  tagsCantdraw = splitTags(tagCantDraw);
  if (path) {
    if (auto* line = path->getComponent<LineRenderer>()) {
      line->useWorldSpace = false;
      line->colorStart = colorStart;
      line->colorEnd = colorEnd;
      line->widthStart = widthStart;
      line->widthEnd = widthEnd;
      pathLineRenderer = line;
    }
  }
  MenuClick = false;
  posCount = 0;
  // The level's file holds the mass factor; the scene's value is always replaced.
  const LevelData* level = currentLevelData();
  massScale = level ? level->pencil.massFactor : PencilSection{}.massFactor;
}

// ---- Pointer and queries ----

Vec2 DrawingManager::fingerWorld() const {
  return engine().camera().screenToWorld(engine().input().touch.screen);
}

Vec2 DrawingManager::pointerPosition() const {
  return mousePointer ? mousePointer->position() : Vec2{};
}

CastHit DrawingManager::castAt(Vec2 world) const {
  CastHit h;
  h.point = world;
  h.collider = engine().physicsBridge().colliderAt(world, layerMask);
  return h;
}

GameObject* DrawingManager::liveClone() const {
  GameObject* o = clone.get();
  return o && !o->destroyed() ? o : nullptr;
}

void DrawingManager::onFixedStep() {
  if (pointerJoint_) pointerJoint_->setTarget(fingerWorld() + Vec2{offsetX, offsetY});
}

// ---- Input ----

void DrawingManager::onFrame() {
  Engine& e = engine();
  const _Singleton& s = _Singleton::Instance();
  const Touch& touch = e.input().touch;

  if (overlapHandling == overlapHandlingChoices::Cut_After_Collision) {
    hit = castAt(pointerPosition());
  }
  const Vec2 finger = fingerWorld();
  mouseRay = castAt(finger);

  // Screen y grows downward: a finger at or below the axis has a y at least the axis's.
  const float axisY =
      MenuAxis ? e.camera().worldToScreen(MenuAxis->position()).y : e.camera().screenHeight;
  const float fingerY = touch.screen.y;
  const bool onToolBar = fingerY >= axisY;

  if (onToolBar || MenuClick) {
    if (touch.began) {
      MenuClick = true;
    } else if (!MenuClick) {
      if (fingerY > axisY && touch.held) {
        // Dragged down onto the tool bar: the stroke ends here.
        EndDrawing();
        MenuClick = true;
        // A release in this same frame ends the tool-bar press too.
        if (touch.ended) MenuClick = false;
      }
      return;
    }
    if (touch.ended) MenuClick = false;
    return;
  }

  if (touch.began) {
    FreezeMoving::freeze = true;
    for (const std::string& tag : tagsCantdraw) {
      if (mouseRay.collider && mouseRay.collider->gameObject().tag == tag) canDraw = false;
    }
    if (canDraw) {
      if (mousePointer) {
        mousePointer->setPosition(finger + Vec2{offsetX, offsetY});
        if (pointerBody_) pointerBody_->setVelocity({0.0f, 0.0f});
        if (overlapHandling == overlapHandlingChoices::Follow_The_Edge && pointerCollider_) {
          pointerCollider_->setTrigger(false);
        }
        mousePointer->setLocalScale({widthEnd, widthEnd});
      }
      beginStroke();
      centerOfMassCount = 0;
      centerOfMass = {0.0f, 0.0f};
    }
  }
  // The release frame draws nothing: EndDrawing adds its release point, once.
  if (touch.held && !touch.ended && (lenghLimit == 0.0f || lineLength < lenghLimit) &&
      (!useCombinedClick || e.input().held(combinedKey)) && canDraw) {
    if (hit.collider) mouseHit = true;
    if (s.canPencil && (!s.TutorialOn || s.DrawOn)) DrawVisibleLine();
  }
  if (touch.ended) EndDrawing();
}

// ---- Strokes ----

void DrawingManager::beginStroke() {
  if (!path) return;
  Engine& e = engine();
  const Vec2 start = pointerPosition();
  GameObject& body = e.instantiate(*path, start, 0.0f);
  body.name = "Drawing" + std::to_string(cloneNumber);
  ++cloneNumber;
  clone = &body;
  // Drawn at the world origin with no rotation, so stored points are world points.
  body.setPosition({0.0f, 0.0f});
  body.setRotation(0.0f);
  body.setActive(true);  // the template waits inactive in the scene

  pathLineRenderer = body.getComponent<LineRenderer>();
  pathRigidbody = body.getComponent<RigidBody>();
  if (pathRigidbody) {
    pathRigidbody->setBodyType(BodyType::Kinematic);
    pathRigidbody->setGravityScale(gravityScale);
    pathRigidbody->setCenterOfMass({0.0f, 0.0f});
  }
  const Vec2 local = start - body.position();
  if (pathLineRenderer) {
    pathLineRenderer->colorStart = colorStart;
    pathLineRenderer->colorEnd = colorEnd;
    pathLineRenderer->widthStart = widthStart;
    pathLineRenderer->widthEnd = widthEnd;
    pathLineRenderer->setPositionCount(1);
    pathLineRenderer->setPosition(0, local);
  }
  newVerticies.clear();
  newVerticies_.clear();
  newVerticies2.clear();
  outline_.clear();
  newVerticies.push_back(local);
  newVerticies_.push_back(local);

  auto* polygon = body.getComponent<PolygonCollider>();
  auto* edge = body.getComponent<EdgeCollider>();
  if (colliderType == ColliderTypeChoices::Edge_Collider) {
    if (polygon) body.removeComponent(*polygon);
    pathPolygonCollider = nullptr;
    pathEdgeCollider = edge;
    if (edge) edge->setPoints(newVerticies);
  } else {
    if (edge) body.removeComponent(*edge);
    pathEdgeCollider = nullptr;
    pathPolygonCollider = polygon;
    if (polygon) {
      polygon->setPath(newVerticies2);
      polygon->setPath(newVerticies);
    }
  }
  strokeOpen_ = true;
}

void DrawingManager::DrawVisibleLine() {
  GameObject* body = liveClone();
  if (!strokeOpen_ || !body || newVerticies_.empty()) return;
  Vec2 p = pointerPosition();
  const size_t last =
      std::min(static_cast<size_t>(std::max(posCount, 0)), newVerticies_.size() - 1);
  float d = distance(p, newVerticies_[last]);
  if (!(d > verticesDistance)) return;

  _Singleton& s = _Singleton::Instance();
  if (!(s.PencilRemnants > 0.0f)) return;
  if (kInkPerUnit * d > s.PencilRemnants) {
    // The finger went further than the ink reaches (a fast flick moves far in one
    // frame): the stroke ends where the ink runs out.
    const Vec2 from = newVerticies_[last] + body->position();
    const float reach = s.PencilRemnants / kInkPerUnit;
    p = from + (p - from) * (reach / d);
    d = reach;
    s.PencilRemnants = 0.0f;
  } else {
    s.PencilRemnants -= kInkPerUnit * d;
  }
  lineLength += d;
  ++posCount;
  const Vec2 local = p - body->position();
  if (pathLineRenderer) {
    pathLineRenderer->setPositionCount(posCount + 1);
    pathLineRenderer->setPosition(posCount, local);
  }
  newVerticies_.push_back(local);
  if (mouseHit) return;  // the line keeps growing, the body's shape does not

  newVerticies.push_back(local);
  if (colliderType == ColliderTypeChoices::Edge_Collider) {
    if (pathEdgeCollider) {
      if (newVerticies.size() >= 3) pathEdgeCollider->setPoints(newVerticies);
      if (!sameMaterial(pathEdgeCollider->material(), material))
        pathEdgeCollider->setMaterial(material);
    }
  } else if (pathPolygonCollider) {
    outline_.build(newVerticies, widthStart, widthEnd, StrokeOutline::Form::Drawing, colliderAngle,
                   newVerticies2);
    pathPolygonCollider->setPath(newVerticies2);
    if (!sameMaterial(pathPolygonCollider->material(), material)) {
      pathPolygonCollider->setMaterial(material);
    }
  }
}

void DrawingManager::CalculatesPrevCenterOfMassAndMass(float width) {
  const std::vector<Vec2>& p = newVerticies;
  for (int i = 0; static_cast<float>(i) <= width - 2.0f && static_cast<size_t>(i) + 1 < p.size();
       ++i) {
    const float length = distance(p[i], p[i + 1]) * static_cast<float>(massCenterPrecision);
    if (length >= 0.0f) {
      const Vec2 middle = (p[i] + p[i + 1]) * 0.5f;
      const int samples = static_cast<int>(std::floor(length)) + 1;
      for (int j = 0; j < samples; ++j) {
        centerOfMass += middle;
        ++centerOfMassCount;
      }
    }
  }
  if (dynamicMass && p.size() >= 3 && pathRigidbody) {
    pathRigidbody->setMass(pathRigidbody->mass() + width);
  }
}

void DrawingManager::EndDrawing() {
  Engine& e = engine();
  _Singleton& s = _Singleton::Instance();
  FreezeMoving::freeze = false;
  GameObject* body = liveClone();
  if (canDraw && strokeOpen_ && body) {
    strokeOpen_ = false;
    if (pointerCollider_) pointerCollider_->setTrigger(true);
    mouseHit = false;
    newVerticies.push_back(pointerPosition() - body->position());
    const size_t n = newVerticies.size();
    const std::span<const Vec2> shape(newVerticies.data(), n - 1);

    if (colliderType == ColliderTypeChoices::Polygon_Collider && pathPolygonCollider) {
      outline_.build(shape, widthStart, widthEnd, StrokeOutline::Form::Release, colliderAngle,
                     newVerticies2);
      pathPolygonCollider->setPath(newVerticies2);
      pathPolygonCollider->setMaterial(material);
      // The outline is final now: fewer, larger pieces keep heaps of strokes cheap.
      pathPolygonCollider->compactStroke();
    }
    CalculatesPrevCenterOfMassAndMass(static_cast<float>(n - 1));
    const int drawingLayer = e.layerIndex("Drawing");
    if (drawingLayer >= 0) body->setLayer(drawingLayer);
    if (pathLineRenderer) {
      pathLineRenderer->setPositionCount(static_cast<int>(n - 1));
      for (size_t i = 0; i + 1 < n; ++i)
        pathLineRenderer->setPosition(static_cast<int>(i), shape[i]);
    }
    const bool noWidth = widthStart == 0.0f && widthEnd == 0.0f;
    if (pathRigidbody) {
      pathRigidbody->setMass(dynamicMass ? massScale * pathRigidbody->mass() : massScale);
    }
    if (centerOfMassCount > 0) centerOfMass = centerOfMass / static_cast<float>(centerOfMassCount);
    if (n >= 3 && !noWidth && pathRigidbody) pathRigidbody->setCenterOfMass(centerOfMass);
    if (showMassCenter && massCenter) {
      GameObject& marker = e.instantiate(*massCenter, gameObject().position(), 0.0f);
      marker.setParent(body, false);
      marker.setLocalPosition(centerOfMass);
      marker.setActive(true);
      massCenterClone = &marker;
    }
    if (pathRigidbody) pathRigidbody->setBodyType(BodyType::Dynamic);
    posCount = 0;
    if (n < 3 || noWidth) {
      // Nothing beyond its start point: the number goes to the next stroke.
      --cloneNumber;
      e.destroy(*body);
    }
  }
  canDraw = true;
  FreezeMoving::freeze = false;

  if (GameObject* last = liveClone()) {
    if (!fixedPosition) {
      if (!last->getComponent<FreezeMoving>()) last->addComponent<FreezeMoving>();
    } else if (auto* rb = last->getComponent<RigidBody>()) {
      rb->setBodyType(BodyType::Static);
    }
  }

  if (s.DrawOn && flagAt(s.Draworders, 0) && flagAt(s.Draworders, 1) && flagAt(s.Draworders, 2)) {
    ++s.TutorialStage;
  } else if (s.TutorialStage == 2) {
    for (GameObject* o : e.findAllWithTag("DrawnObject")) e.destroy(*o);
    s.PencilRemnants = 30.0f;
  }

  if (pointerPosition().y > kSolidReleaseHeight) {
    if (GameObject* last = liveClone()) {
      if (auto* polygon = last->getComponent<PolygonCollider>()) polygon->setTrigger(false);
    }
  }
}

}  // namespace wick
