#include "level/drawing_tool.h"
#include "platform/engine/components.h"
#include "platform/engine/physics_components.h"
#include "scenes/level_scene.h"

namespace wick {

namespace {

// One stroke width for both ends: a growing stroke then changes only its last
// quads, and the pointer (scaled to the end width) is exactly as wide as the line.
constexpr float kStrokeWidth = 0.15f;  // 29 px at 1080 x 1920; rests a fire ball (r 0.28) safely
constexpr float kAxisHeight = -3.0f;   // top of the tool-bar band

uint32_t maskOf(const Engine& engine, std::initializer_list<const char*> names) {
  uint32_t mask = 0;
  for (const char* n : names) {
    const int i = engine.layerIndex(n);
    if (i >= 0) mask |= 1u << i;
  }
  return mask;
}

}  // namespace

// The pencil: the tool object (off until the pencil is selected), the pointer on
// its target joint, the stroke template, the tool-bar axis and the centre-of-mass
// marker template.
void buildDrawingTool(Engine& engine, LevelScene& scene) {
  const int onDraw = engine.layerIndex("OnDraw");

  // ---- Pointer ----
  const Vec2 pointerHome{0.0f, -8.0f};  // out of sight until the first touch
  GameObject& pointer = engine.createObject("MousePointer");
  pointer.setLayer(onDraw);
  pointer.setPosition(pointerHome);
  pointer.setLocalScale({kStrokeWidth, kStrokeWidth});
  auto& pointerBody = pointer.addComponent<RigidBody>();
  pointerBody.type = BodyType::Dynamic;
  pointerBody.gravityScale = 0.0f;  // the joint alone places it
  pointerBody.allowSleep = false;   // the guides' triggers must always see it
  pointerBody.setConstraints(false, false, true);
  // Radius 0.5 scaled by the end width: as wide as the stroke, so a stroke that
  // follows an edge ends flush with it.
  auto& tip = pointer.addComponent<CircleCollider>(0.5f);
  tip.setTrigger(true);
  // Nearly massless: the joint's force scales with the mass, so a solid pointer
  // slides along pieces without shoving them.
  tip.setDensity(0.001f);
  tip.setMaterial({0.0f, 0.0f});  // slides along edges instead of sticking
  auto& joint = pointer.addComponent<TargetJoint>();
  // The joint holds the body point under its first target: the pointer's centre.
  joint.setTarget(pointerHome);
  joint.frequency = 30.0f;  // stiff: a 2-3 px lag at a calm 1 unit/s drag
  joint.damping = 1.0f;     // critically damped: no overshoot, no wobble when the finger stops

  // ---- Stroke template ----
  GameObject& path = engine.createObject("path");
  path.tag = "DrawnObject";
  path.setLayer(onDraw);
  auto& line = path.addComponent<LineRenderer>();
  line.order = 5;  // above the level pieces
  auto& body = path.addComponent<RigidBody>();
  body.type = BodyType::Kinematic;
  body.setMass(1.0f);  // a finished stroke weighs massScale x (1 + its points)
  const PhysicsMaterial strokeSurface{0.6f, 0.0f};  // a ball rolls on it, a push does not skid
  auto& outline = path.addComponent<PolygonCollider>();
  outline.setTrigger(true);  // only a release above the tool bar makes it solid
  outline.setMaterial(strokeSurface);
  auto& chain = path.addComponent<EdgeCollider>();
  chain.setMaterial(strokeSurface);
  path.addComponent<DestroyPath>();
  path.setActive(false);

  // ---- Tool-bar axis ----
  GameObject& axis = engine.createObject("MenuAxis");
  axis.setPosition({0.0f, kAxisHeight});

  // ---- Centre-of-mass marker ----
  GameObject& marker = engine.createObject("MassCenter");
  marker.setLayer(engine.layerIndex("Effects"));
  auto& dot = marker.addComponent<ShapeRenderer>();
  dot.radius = 0.05f;
  dot.fill = {0.85f, 0.2f, 0.15f, 1.0f};
  dot.outlineWidth = 0.0f;
  dot.order = 6;
  marker.setActive(false);

  // ---- The tool ----
  GameObject& dm = engine.createObject("DrawingManager");
  auto& tool = dm.addComponent<DrawingManager>();
  tool.path = &path;
  tool.massCenter = &marker;
  tool.MenuAxis = &axis;
  tool.layerMask =
      maskOf(engine, {"Default", "Drawing", "Pieces", "Fire", "Glass", "Engine", "Bombs"});
  tool.colorStart = {0.15f, 0.14f, 0.13f, 1.0f};  // graphite, lighter towards the end
  tool.colorEnd = {0.34f, 0.32f, 0.30f, 1.0f};
  tool.material = strokeSurface;
  tool.widthStart = kStrokeWidth;
  tool.widthEnd = kStrokeWidth;
  tool.offsetX = 0.0f;  // the line is drawn right under the finger or the mouse
  tool.offsetY = 0.0f;
  tool.verticesDistance = 0.08f;  // 15 px: smooth curves, few points, cheap bodies
  tool.fixedPosition = false;
  tool.isPermanent = false;
  tool.lifeTime = 0.0f;  // strokes stay for the attempt: a solution never races a timer
  tool.colliderType = DrawingManager::ColliderTypeChoices::Polygon_Collider;
  tool.showMassCenter = false;
  tool.massCenterPrecision = 20;  // centre of mass to 1/20 unit
  tool.dynamicMass = true;        // long strokes weigh more than short ones
  tool.gravityScale = 1.0f;
  // The solid pointer slides along pieces: a stroke hugs them instead of cutting in.
  tool.overlapHandling = DrawingManager::overlapHandlingChoices::Follow_The_Edge;
  tool.freezeWhileDrawing = true;  // earlier strokes hold still and cannot be pushed
  tool.tagCantDraw = "Fire";       // no stroke may start inside the fire ball
  tool.lenghLimit = 0.0f;          // the ink is the only limit
  tool.lineLength = 0.0f;
  tool.useCombinedClick = false;
  tool.combinedKey = Key::LeftShift;
  dm.setActive(false);  // the controller switches it on with the pencil
  scene.drawingManager = &dm;
}

}  // namespace wick
