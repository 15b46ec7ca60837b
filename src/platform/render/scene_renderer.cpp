#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/art/sprites.h"
#include "platform/engine/components.h"
#include "platform/render/drawn_icons.h"
#include "platform/render/render_looks.h"
#include "platform/ui/widgets.h"

namespace wick {

namespace {

// ---- Look of the game ----
constexpr float kGlassMostOpaque = 0.6f;  // glass always lets the scene show through
constexpr float kGlassStreaks = 1.3f;     // the glass texture's strength against the fill
constexpr float kGlassFullFill = 0.4f;    // fill alpha from which edges and glints show fully
constexpr Rgba kGlassGlint{1.0f, 1.0f, 1.0f, 0.8f};
constexpr Rgba kCardShadow{0.22f, 0.16f, 0.10f, 0.20f};
constexpr Rgba kCardGrain{1.0f, 1.0f, 1.0f, 0.38f};
// Lights add to a light paper: at full strength they would wash everything white.
constexpr float kLightStrength = 0.4f;
constexpr Vec2 kCardShadowOffset{0.035f, -0.05f};  // world units: light from the upper left
constexpr float kGlassTile = 1.6f;                 // world units per glass tile
constexpr float kCardTile = 1.2f;
constexpr float kGrainMinArea = 0.3f;  // world units²
constexpr float kMachineTile = 0.8f;   // world units per machine plate tile
constexpr float kRivetInset = 0.06f;   // world units from both edges of a corner, at most
constexpr float kRivetRadius = 0.022f;
constexpr float kRivetMinPixels = 1.5f;  // smaller rivets are left off
constexpr Rgba kRivet{0.8f, 0.82f, 0.86f, 1.0f};
constexpr Rgba kRivetRim{0.14f, 0.15f, 0.18f, 1.0f};
constexpr Rgba kToggleOn{0.96f, 0.55f, 0.16f, 1.0f};
constexpr Rgba kToggleOff{0.16f, 0.13f, 0.10f, 0.28f};
constexpr Rgba kInk{0.16f, 0.13f, 0.10f, 1.0f};
constexpr Rgba kPaper{0.99f, 0.96f, 0.89f, 1.0f};
constexpr Rgba kShadow{0.16f, 0.13f, 0.10f, 0.3f};

bool named(const std::vector<std::string>& names, std::string_view name) {
  for (const std::string& n : names) {
    if (n == name) return true;
  }
  return false;
}

Rgba mul(Rgba a, Rgba b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
// Multiplies the alpha rather than setting it, so translucency adds up: alpha 0.2 with a factor of
// 0.5 gives 0.1.
Rgba withAlpha(Rgba c, float a) {
  return {c.r, c.g, c.b, c.a * a};
}
Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// A capsule (a box with round ends) as a polygon, for bars.
// A rectangle with corners rounded by r (at most half its shorter side).
void roundedRect(std::vector<Point>& out, float x, float y, float w, float h, float r) {
  out.clear();
  r = std::clamp(r, 0.0f, std::min(w, h) * 0.5f);
  constexpr int kArc = 8;
  const std::array<Point, 4> corners{
      {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}}};
  for (int c = 0; c < 4; ++c) {
    const float start = -kPi * 0.5f + static_cast<float>(c) * kPi * 0.5f;
    for (int i = 0; i <= kArc; ++i) {
      const float a = start + kPi * 0.5f * static_cast<float>(i) / kArc;
      out.push_back({corners[static_cast<size_t>(c)].x + std::cos(a) * r,
                     corners[static_cast<size_t>(c)].y + std::sin(a) * r});
    }
  }
}

void capsule(std::vector<Point>& out, float x, float y, float w, float h) {
  roundedRect(out, x, y, w, h, std::min(w, h) * 0.5f);
}

// Lifts a world widget over the pictures of its band, depth 2 becoming 1048578, while differences
// in depth between widgets survive. It holds as long as picture orders stay well below a million.
constexpr int kWorldWidgetOrder = 1 << 20;

bool isWidget(SceneRenderer::Kind k) {
  using K = SceneRenderer::Kind;
  return k == K::SpriteWidget || k == K::Label || k == K::Toggle || k == K::ProgressBar;
}

}  // namespace

// ---- Spaces ----

Point SceneRenderer::Space::toPixels(Vec2 p) const {
  const Vec2 s = ui ? camera->uiToScreen(p) : camera->worldToScreen(p);
  return {s.x * scale + offset.x, s.y * scale + offset.y};
}

float SceneRenderer::Space::pixelsPerUnit() const {
  // Lengths go through the same two steps as positions in toPixels, so sizes and places keep
  // agreeing when the window is resized.
  return (ui ? camera->uiScale() : camera->pixelsPerUnit()) * scale;
}

bool SceneRenderer::onScreen(Point c, float r) const {
  // Tests the square around the circle, so something just past a corner may be kept, but nothing
  // visible is dropped as long as r covers the whole shape.
  return c.x + r >= 0.0f && c.y + r >= 0.0f && c.x - r <= width_ && c.y - r <= height_;
}

// Searches the sprite table once per name and remembers the answer, found or not. Should the table
// list a name twice, the last entry wins.
Vec2 SceneRenderer::spriteSize(std::string_view name) {
  const std::string key(name);
  if (auto it = sizes_.find(key); it != sizes_.end()) return it->second;
  Vec2 size;
  for (const SpriteEntry& e : spriteTable()) {
    if (e.name == name) size = {static_cast<float>(e.w), static_cast<float>(e.h)};
  }
  sizes_.emplace(key, size);
  return size;
}

// ---- Collecting ----

SceneRenderer::Kind SceneRenderer::kindOf(const Component& c) {
  // typeid gives the object's real class, so the chain of casts below runs once per class and not
  // for each component in each frame. A class that matched several casts would take the first, and
  // one that matches none is remembered as None.
  const std::type_index t(typeid(c));
  if (auto it = kinds_.find(t); it != kinds_.end()) return it->second;
  Kind k = Kind::None;
  if (dynamic_cast<const SpriteRenderer*>(&c)) {
    k = Kind::Sprite;
  } else if (dynamic_cast<const ShapeRenderer*>(&c)) {
    k = Kind::Shape;
  } else if (dynamic_cast<const LineRenderer*>(&c)) {
    k = Kind::Line;
  } else if (dynamic_cast<const Light*>(&c)) {
    k = Kind::Light;
  } else if (dynamic_cast<const SpriteWidget*>(&c)) {
    k = Kind::SpriteWidget;
  } else if (dynamic_cast<const Label*>(&c)) {
    k = Kind::Label;
  } else if (dynamic_cast<const Toggle*>(&c)) {
    k = Kind::Toggle;
  } else if (dynamic_cast<const ProgressBar*>(&c)) {
    k = Kind::ProgressBar;
  }
  kinds_.emplace(t, k);
  return k;
}

void SceneRenderer::collect(const Engine& engine) {
  // Clearing keeps the vectors' storage, so later frames seldom allocate.
  world_.clear();
  ui_.clear();
  const int uiLayer = engine.layerIndex("UI");
  std::array<int, Engine::kLayerCount> bands{};
  for (int i = 0; i < Engine::kLayerCount; ++i) {
    bands[static_cast<size_t>(i)] = engine.drawBand(i);
  }
  size_t index = 0;
  engine.forEachObject([&](const GameObject& o) {
    // Counted before the early return, so the number is the object's place in the engine's walk,
    // hidden objects included. It settles ties in the sort.
    const size_t objectIndex = index++;
    if (o.destroyed() || !o.activeInHierarchy()) return;
    const auto& comps = o.components();
    for (size_t j = 0; j < comps.size(); ++j) {
      const Component& c = *comps[j];
      if (!c.enabled()) continue;
      const Kind k = kindOf(c);
      if (k == Kind::None) continue;
      Item item;
      item.object = objectIndex;
      item.slot = j;
      item.kind = k;
      // A plain pointer into the engine's objects. It need only last until build has drawn the
      // item, and build works on a const Engine throughout.
      item.what = &c;
      switch (k) {
        case Kind::Sprite:
          item.order = static_cast<const SpriteRenderer&>(c).order;
          break;
        case Kind::Shape:
          item.order = static_cast<const ShapeRenderer&>(c).order;
          break;
        case Kind::Line:
          item.order = static_cast<const LineRenderer&>(c).order;
          break;
        case Kind::SpriteWidget:
        case Kind::Label:
        case Kind::Toggle:
        case Kind::ProgressBar:
          // Widgets off the UI layer live in the world (a bomb's countdown).
          item.order = static_cast<const Widget&>(c).depth;
          break;
        // Lights have no order to read here and keep the default of Item.
        default:
          break;
      }
      if (o.layer() == uiLayer) {
        // Lights on the UI layer are dropped, which is why drawUiItem has no case for them.
        if (k != Kind::Light) ui_.push_back(item);
      } else {
        // In the world a widget goes over the pictures of its band (a bomb's countdown
        // over the bomb).
        if (isWidget(k)) item.order += kWorldWidgetOrder;
        // The clamp keeps a layer number out of range from indexing outside the array; such an
        // object takes the band of the first or last layer.
        item.band = bands[static_cast<size_t>(std::clamp(o.layer(), 0, Engine::kLayerCount - 1))];
        world_.push_back(item);
      }
    }
  });
  // Object and slot together identify one component, so no two items of a list compare equal.
  // std::sort may swap equal items, and without these last two keys overlapping pictures could
  // change places between frames. UI items are given no band, so their order decides first.
  auto before = [](const Item& a, const Item& b) {
    if (a.band != b.band) return a.band < b.band;
    if (a.order != b.order) return a.order < b.order;
    if (a.object != b.object) return a.object < b.object;
    return a.slot < b.slot;
  };
  std::sort(world_.begin(), world_.end(), before);
  std::sort(ui_.begin(), ui_.end(), before);
}

void SceneRenderer::build(const Engine& engine, float scale, DrawList& out) {
  const Camera& cam = engine.camera();
  out.clear();
  width_ = cam.screenWidth * scale;
  height_ = cam.screenHeight * scale;
  out.width = width_;
  out.height = height_;
  const float ppu = cam.pixelsPerUnit() * scale;
  worldSpace_ = {&cam, false, scale, {cam.shake.x * ppu, -cam.shake.y * ppu}};
  uiSpace_ = {&cam, true, scale, {}};
  collect(engine);
  for (const Item& item : world_) drawWorldItem(engine, item, out);
  for (const Item& item : ui_) drawUiItem(engine, item, out);
}

void SceneRenderer::drawWorldItem(const Engine& engine, const Item& item, DrawList& out) {
  switch (item.kind) {
    case Kind::Sprite:
      drawSpriteRenderer(*item.what, worldSpace_, out);
      break;
    case Kind::Shape:
      drawShape(engine, *item.what, worldSpace_, out);
      break;
    case Kind::Line:
      drawLine(engine, *item.what, worldSpace_, out);
      break;
    case Kind::SpriteWidget:
      drawSpriteWidget(*item.what, worldSpace_, out);
      break;
    case Kind::Label:
      drawLabel(*item.what, worldSpace_, out);
      break;
    case Kind::Toggle:
      drawToggle(*item.what, worldSpace_, out);
      break;
    case Kind::ProgressBar:
      drawProgressBar(*item.what, worldSpace_, out);
      break;
    case Kind::Light: {
      const auto& l = static_cast<const Light&>(*item.what);
      const GameObject& o = l.gameObject();
      // A glow stays round, so the larger axis scale sets its radius, and the absolute values
      // allow for mirrored objects: radius 3 under a scale of -2,1 gives 6 world units.
      const Vec2 s = o.worldScale();
      const float r =
          l.radius * std::max(std::fabs(s.x), std::fabs(s.y)) * worldSpace_.pixelsPerUnit();
      const Point c = worldSpace_.toPixels(o.position());
      if (onScreen(c, r)) out.glow(c, r, l.color, l.intensity * kLightStrength);
      break;
    }
    default:
      break;
  }
}

void SceneRenderer::drawUiItem(const Engine& engine, const Item& item, DrawList& out) {
  switch (item.kind) {
    case Kind::Sprite:
      drawSpriteRenderer(*item.what, uiSpace_, out);
      break;
    case Kind::Shape:
      drawShape(engine, *item.what, uiSpace_, out);
      break;
    case Kind::Line:
      drawLine(engine, *item.what, uiSpace_, out);
      break;
    case Kind::SpriteWidget:
      drawSpriteWidget(*item.what, uiSpace_, out);
      break;
    case Kind::Label:
      drawLabel(*item.what, uiSpace_, out);
      break;
    case Kind::Toggle:
      drawToggle(*item.what, uiSpace_, out);
      break;
    case Kind::ProgressBar:
      drawProgressBar(*item.what, uiSpace_, out);
      break;
    default:
      break;
  }
}

// ---- World renderers ----

void SceneRenderer::drawSpriteRenderer(const Component& c, const Space& space, DrawList& out) {
  const auto& sr = static_cast<const SpriteRenderer&>(c);
  // A renderer without a sprite draws nothing, unlike a sprite widget, which becomes a plain
  // rectangle.
  if (sr.sprite.empty()) return;
  const GameObject& o = sr.gameObject();
  const Vec2 s = o.worldScale();
  const float ppu = space.pixelsPerUnit();
  // A negative scale changes neither size nor picture: the sign is dropped and no flip is passed
  // on.
  const float w = sr.size.x * std::fabs(s.x) * ppu;
  const float h = sr.size.y * std::fabs(s.y) * ppu;
  const Point p = space.toPixels(o.position());
  // Half the diagonal is never more than half of w + h, so this radius covers the sprite at any
  // angle: a 100 x 100 sprite needs 71 and gets 150.
  if (!onScreen(p, 0.75f * (w + h))) return;
  // Screen y points down, so a counter-clockwise turn in the world is clockwise-negative.
  out.sprite(sr.sprite, p, w, h, -o.rotation(), sr.color, sr.additive);
}

void SceneRenderer::drawShape(const Engine& engine, const Component& c, const Space& space,
                              DrawList& out) {
  const auto& sh = static_cast<const ShapeRenderer&>(c);
  const GameObject& o = sh.gameObject();
  const float ppu = space.pixelsPerUnit();
  const Rgba fill = sh.fill;
  const Rgba edge = sh.outline;
  const float edgeWidth = std::max(1.0f, sh.outlineWidth * ppu);
  const std::string& layer = engine.layerName(o.layer());
  const RenderLooks& looks = renderLooks();
  const bool glass = (!looks.glassTag.empty() && o.tag == looks.glassTag) ||
                     (!looks.glassTexture.empty() && sh.texture == looks.glassTexture) ||
                     named(looks.glassLayers, layer);
  const bool piece = !space.ui && (glass || named(looks.cardLayers, layer));
  const bool machine =
      piece && !glass && !looks.machineTexture.empty() && named(looks.machineLayers, layer);

  if (sh.polygon.empty()) {
    const Vec2 s = o.worldScale();
    const float r = sh.radius * std::max(std::fabs(s.x), std::fabs(s.y)) * ppu;
    const Point p = space.toPixels(o.position());
    if (!onScreen(p, r + edgeWidth)) return;
    if (piece && !glass) {
      const Point d{kCardShadowOffset.x * ppu, -kCardShadowOffset.y * ppu};
      out.circle({p.x + d.x, p.y + d.y}, r, withAlpha(kCardShadow, fill.a));
    }
    const bool ringed = sh.outlineWidth > 0.0f && edge.a > 0.0f;
    if (glass) {
      out.circle(p, r, {fill.r, fill.g, fill.b, std::min(fill.a, kGlassMostOpaque)});
    } else {
      out.circle(p, r, fill, ringed ? Edges::MayBeHard : Edges::Smooth);
    }
    if (ringed) out.ring(p, r, edgeWidth, edge, Edges::MayBeHard);
    return;
  }

  pts_.clear();
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const Vec2& local : sh.polygon) {
    const Point p = space.toPixels(o.localToWorld(local));
    pts_.push_back(p);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  if (pts_.size() < 3) return;
  const Point centre{(minX + maxX) * 0.5f, (minY + maxY) * 0.5f};
  if (!onScreen(centre, 0.5f * ((maxX - minX) + (maxY - minY)) + edgeWidth)) return;
  const Point origin = space.toPixels(o.position());

  if (glass) {
    // The pane: its translucent colour, the streaks of the glass texture, a cool edge.
    const float fade = std::clamp(fill.a / kGlassFullFill, 0.0f, 1.0f);
    out.polygon(pts_, {fill.r, fill.g, fill.b, std::min(fill.a, kGlassMostOpaque)});
    const std::string_view texture =
        sh.texture.empty() ? std::string_view(looks.glassTexture) : std::string_view(sh.texture);
    out.texturedPolygon(pts_, texture, origin, kGlassTile * ppu,
                        {1.0f, 1.0f, 1.0f, std::min(1.0f, fill.a * kGlassStreaks)});
    if (sh.outlineWidth > 0.0f) {
      // The closing point makes the outline a loop.
      tmp_.assign(pts_.begin(), pts_.end());
      tmp_.push_back(pts_[0]);
      tmp_.push_back(pts_[1]);
      out.stroke(tmp_, edgeWidth, edgeWidth, withAlpha(edge, fade), withAlpha(edge, fade), false,
                 Edges::MayBeHard);
    }

    // Glint: the upper-left edges again, a little inside, in white.
    const float inset = std::min(0.06f * ppu, 0.2f * std::min(maxX - minX, maxY - minY));
    const float ccw = signedArea(pts_) < 0.0f ? 1.0f : -1.0f;  // screen y points down
    const size_t n = pts_.size();
    tmp_.clear();
    auto flush = [&] {
      if (tmp_.size() >= 2) {
        out.stroke(tmp_, 0.022f * ppu, 0.022f * ppu, withAlpha(kGlassGlint, fill.a),
                   withAlpha(kGlassGlint, fill.a * 0.3f));
      }
      tmp_.clear();
    };
    for (size_t i = 0; i < n; ++i) {
      const Point a = pts_[i];
      const Point b = pts_[(i + 1) % n];
      const float dx = b.x - a.x, dy = b.y - a.y;
      const float len = std::sqrt(dx * dx + dy * dy);
      if (len < 1e-3f) continue;
      // Outward normal of the edge.
      const float nx = dy / len * ccw, ny = -dx / len * ccw;
      if (nx * -0.6f + ny * -0.8f < 0.35f) {
        flush();
        continue;
      }
      const Point ia{a.x - nx * inset, a.y - ny * inset};
      const Point ib{b.x - nx * inset, b.y - ny * inset};
      if (tmp_.empty())
        tmp_.push_back({ia.x + (ib.x - ia.x) * 0.08f, ia.y + (ib.y - ia.y) * 0.08f});
      tmp_.push_back({ia.x + (ib.x - ia.x) * 0.92f, ia.y + (ib.y - ia.y) * 0.92f});
    }
    flush();
    // Two short diagonal streaks across a wide enough pane.
    const float small = std::min(maxX - minX, maxY - minY);
    if (small > 0.35f * ppu) {
      const float l = small * 0.28f;
      for (int k = 0; k < 2; ++k) {
        const float off = static_cast<float>(k) * l * 0.45f;
        const Point a{centre.x - l * 0.6f + off, centre.y + l * 0.2f + off * 0.2f};
        const Point b{a.x + l * 0.55f, a.y - l * 0.55f};
        const Point streak[2] = {a, b};
        out.stroke(streak, 0.02f * ppu * (k == 0 ? 1.0f : 0.6f), 0.01f * ppu,
                   withAlpha(kGlassGlint, fade * 0.8f), withAlpha(kGlassGlint, fade * 0.2f), true,
                   Edges::MayBeHard);
      }
    }
    return;
  }

  const bool outlined = sh.outlineWidth > 0.0f && edge.a > 0.0f;
  if (piece) {
    // Inked card: a soft shadow, the card, its grain, the ink outline.
    const Point d{kCardShadowOffset.x * ppu, -kCardShadowOffset.y * ppu};
    tmp_.clear();
    for (const Point& p : pts_) tmp_.push_back({p.x + d.x, p.y + d.y});
    out.polygon(tmp_, withAlpha(kCardShadow, fill.a));
    if (machine) {
      // A machine plate shows its stripes however small it is: that is what marks it. The
      // texture is opaque, so it stands in for the card's own fill.
      out.texturedPolygon(pts_, looks.machineTexture, origin, kMachineTile * ppu,
                          withAlpha(Rgba{1.0f, 1.0f, 1.0f, 1.0f}, fill.a));
    } else {
      // The outline hides the card's edge, so the card needs no smoothing of its own.
      out.polygon(pts_, fill, outlined ? Edges::MayBeHard : Edges::Smooth);
      // Grain only shows on pieces of some size; small ones skip the extra pass.
      if (std::fabs(signedArea(pts_)) >= kGrainMinArea * ppu * ppu) {
        const std::string_view texture =
            sh.texture.empty() ? std::string_view(looks.cardTexture) : std::string_view(sh.texture);
        out.texturedPolygon(pts_, texture, origin, kCardTile * ppu, withAlpha(kCardGrain, fill.a));
      }
    }
  } else if (!sh.texture.empty()) {
    out.texturedPolygon(pts_, sh.texture, origin, kCardTile * ppu, fill);
  } else {
    out.polygon(pts_, fill, outlined ? Edges::MayBeHard : Edges::Smooth);
  }
  if (outlined) {
    // Going on past the first corner closes the loop with a mitre like the others.
    tmp_.assign(pts_.begin(), pts_.end());
    tmp_.push_back(pts_[0]);
    tmp_.push_back(pts_[1]);
    out.stroke(tmp_, edgeWidth, edgeWidth, edge, edge, false, Edges::MayBeHard);
  }
  if (machine) drawRivets(pts_, ppu, fill.a, out);
}

void SceneRenderer::drawRivets(std::span<const Point> pts, float ppu, float alpha, DrawList& out) {
  const size_t n = pts.size();
  // The shortest edge bounds the inset, so that a thin bar keeps its rivets inside.
  float shortest = 1e30f;
  for (size_t i = 0; i < n; ++i) {
    const Point a = pts[i], b = pts[(i + 1) % n];
    shortest = std::min(shortest, std::hypot(b.x - a.x, b.y - a.y));
  }
  const float inset = std::min(kRivetInset * ppu, 0.5f * shortest);
  const float r = std::min(kRivetRadius * ppu, 0.6f * inset);
  if (r < kRivetMinPixels) return;
  // Which way is inward depends on the winding (screen y points down).
  const float winding = signedArea(pts) >= 0.0f ? 1.0f : -1.0f;
  for (size_t i = 0; i < n; ++i) {
    const Point a = pts[(i + n - 1) % n], v = pts[i], b = pts[(i + 1) % n];
    const float l1 = std::hypot(v.x - a.x, v.y - a.y), l2 = std::hypot(b.x - v.x, b.y - v.y);
    if (l1 <= 0.0f || l2 <= 0.0f) continue;
    const Point e1{(v.x - a.x) / l1, (v.y - a.y) / l1}, e2{(b.x - v.x) / l2, (b.y - v.y) / l2};
    // Reflex corners and near-straight ones get no rivet.
    if ((e1.x * e2.y - e1.y * e2.x) * winding < 0.2f) continue;
    const Point n1{-e1.y * winding, e1.x * winding}, n2{-e2.y * winding, e2.x * winding};
    // The point `inset` from both edges lies along the sum of their inward normals.
    const float k = inset / (1.0f + n1.x * n2.x + n1.y * n2.y);
    const Point c{v.x + (n1.x + n2.x) * k, v.y + (n1.y + n2.y) * k};
    // A rim and a head lit from the upper left: two discs, no more, they come in numbers.
    out.circle(c, r, withAlpha(kRivetRim, alpha));
    out.circle({c.x - r * 0.2f, c.y - r * 0.2f}, r * 0.62f, withAlpha(kRivet, alpha));
  }
}

void SceneRenderer::drawLine(const Engine& engine, const Component& c, const Space& space,
                             DrawList& out) {
  const auto& lr = static_cast<const LineRenderer&>(c);
  if (lr.points.empty()) return;
  const GameObject& o = lr.gameObject();
  const float ppu = space.pixelsPerUnit();
  pts_.clear();
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const Vec2& p : lr.points) {
    const Point q = space.toPixels(lr.useWorldSpace ? p : o.localToWorld(p));
    pts_.push_back(q);
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  const float w0 = lr.widthStart * ppu, w1 = lr.widthEnd * ppu;
  const float pad = std::max(w0, w1);
  if (!onScreen({(minX + maxX) * 0.5f, (minY + maxY) * 0.5f},
                0.5f * ((maxX - minX) + (maxY - minY)) + pad)) {
    return;
  }
  const Rgba c0 = lr.colorStart, c1 = lr.colorEnd;
  const std::string& layer = engine.layerName(o.layer());
  const bool pencil = !space.ui && named(renderLooks().pencilLayers, layer) &&
                      std::max(w0, w1) >= 4.0f && pts_.size() >= 2;
  if (!pencil) {
    out.stroke(pts_, w0, w1, c0, c1);
    return;
  }
  drawPencil(lr, o.position(), space, out);
}

// A pencil stroke: a graphite core a little narrower than the line, its two edges
// traced again with a wobble that stays put from frame to frame (it follows the point
// index, not the clock), a pale streak where the paper's tooth shows through, and the grain
// texture over the core when the looks name one. Only the
// picture: the stroke's outline and body are the drawing tool's.
void SceneRenderer::drawPencil(const LineRenderer& lr, Vec2 originWorld, const Space& space,
                               DrawList& out) {
  const float ppu = space.pixelsPerUnit();
  const float w0 = lr.widthStart * ppu, w1 = lr.widthEnd * ppu;
  const Rgba c0 = lr.colorStart, c1 = lr.colorEnd;
  const size_t n = pts_.size();
  // Unit normals along the line, and each point's share of its length.
  normals_.clear();
  for (size_t i = 0; i < n; ++i) {
    const Point a = pts_[i == 0 ? 0 : i - 1];
    const Point b = pts_[i + 1 < n ? i + 1 : i];
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::max(1e-3f, std::sqrt(dx * dx + dy * dy));
    normals_.push_back({-dy / len, dx / len});
  }
  auto widthAt = [&](size_t i) {
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    return w0 + (w1 - w0) * t;
  };
  // A steady wobble in -1..1 from the point index and a side.
  auto wobble = [](size_t i, int side) {
    uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u + static_cast<uint32_t>(side) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFFu) / 32767.5f - 1.0f;
  };

  // The edges below cover the core's rim, so the core needs no smoothing of its own.
  out.stroke(pts_, w0 * 0.86f, w1 * 0.86f, c0, c1, true, Edges::MayBeHard);
  // The paper's tooth showing through the lead: a pale streak that wanders about the
  // middle of the core.
  tmp_.clear();
  for (size_t i = 0; i < n; ++i) {
    const float off = widthAt(i) * (0.08f + 0.1f * wobble(i / 3, 3));
    tmp_.push_back({pts_[i].x + normals_[i].x * off, pts_[i].y + normals_[i].y * off});
  }
  const Rgba paper{0.97f, 0.95f, 0.9f, 1.0f};
  const auto pale = [&](Rgba c) {
    Rgba p = mix(c, paper, 0.5f);
    p.a = 0.22f * c.a;
    return p;
  };
  out.stroke(tmp_, w0 * 0.14f, w1 * 0.14f, pale(c0), pale(c1), false, Edges::MayBeHard);
  // The edges: thin soft lines that stray a little in and out of the core's edge.
  for (int side = -1; side <= 1; side += 2) {
    tmp_.clear();
    for (size_t i = 0; i < n; ++i) {
      const float w = widthAt(i);
      const float off = static_cast<float>(side) * w * (0.36f + 0.06f * wobble(i, side));
      tmp_.push_back({pts_[i].x + normals_[i].x * off, pts_[i].y + normals_[i].y * off});
    }
    out.stroke(tmp_, w0 * 0.2f, w1 * 0.2f, withAlpha(c0, 0.7f), withAlpha(c1, 0.7f), false,
               Edges::MayBeHard);
  }
  // Grain: the texture over the core, in pieces of a few points so that a curled stroke
  // never makes one polygon cross itself.
  const std::string& grain = renderLooks().pencilTexture;
  if (!grain.empty()) {
    const Point origin = space.toPixels(originWorld);
    constexpr size_t kPiece = 16;
    for (size_t first = 0; first + 1 < n; first += kPiece) {
      const size_t last = std::min(n - 1, first + kPiece);
      tmp_.clear();
      for (size_t i = first; i <= last; ++i) {
        const float h = widthAt(i) * 0.4f;
        tmp_.push_back({pts_[i].x + normals_[i].x * h, pts_[i].y + normals_[i].y * h});
      }
      for (size_t i = last + 1; i-- > first;) {
        const float h = widthAt(i) * 0.4f;
        tmp_.push_back({pts_[i].x - normals_[i].x * h, pts_[i].y - normals_[i].y * h});
      }
      out.texturedPolygon(tmp_, grain, origin, 2.0f * ppu, {1.0f, 1.0f, 1.0f, 0.55f});
    }
  }
}

// ---- Widgets ----

void SceneRenderer::drawSpriteWidget(const Component& c, const Space& space, DrawList& out) {
  const auto& sw = static_cast<const SpriteWidget&>(c);
  const GameObject& o = sw.gameObject();
  Rgba tint = sw.color;
  std::string_view sprite = sw.sprite;
  // A picture drawn as painted: its tint neither colours nor fades it (alpha 0 still hides).
  if (named(renderLooks().ownColours, sprite) && tint.a > 0.0f) tint = {1.0f, 1.0f, 1.0f, 1.0f};
  if (const Button* b = o.getComponent<Button>(); b && b->enabled()) {
    // Colours multiply; the lower alpha wins, so a picture dimmed both in its own
    // colour and in its button's state colour shows that dimming once.
    const Rgba state = b->stateColor();
    tint = {tint.r * state.r, tint.g * state.g, tint.b * state.b, std::min(tint.a, state.a)};
    if (!b->stateSprite().empty()) sprite = b->stateSprite();
  }
  if (tint.a <= 0.0f) return;
  const Vec2 size = sw.scaledSize();
  const float k = space.pixelsPerUnit();
  const float w = size.x * k, h = size.y * k;
  const Point p = space.toPixels(sw.center());
  if (!onScreen(p, 0.75f * (w + h))) return;
  if (sprite.empty()) {
    out.rect({p.x - w * 0.5f, p.y - h * 0.5f}, w, h, tint);
    return;
  }
  if (drawRegisteredIcon(sprite, p, w, h, tint, out)) return;
  for (const FrameSprite& f : renderLooks().frames) {
    if (f.name != sprite) continue;
    const Vec2 native = spriteSize(sprite);
    if (native.x <= 0.0f || native.y <= 0.0f) break;
    const float aspect = native.x / native.y;
    if (std::fabs(w / h - aspect) > 0.15f * aspect) {
      // The border keeps the thickness it has when the picture is drawn unstretched.
      const float border = f.srcBorder * std::min(w / native.x, h / native.y);
      out.nineSlice(sprite, {p.x - w * 0.5f, p.y - h * 0.5f}, w, h, border, f.srcBorder, tint);
      return;
    }
  }
  out.sprite(sprite, p, w, h, -o.rotation(), tint);
}

void SceneRenderer::drawLabel(const Component& c, const Space& space, DrawList& out) {
  const auto& l = static_cast<const Label&>(c);
  if (l.text.empty() || l.color.a <= 0.0f) return;
  const GameObject& o = l.gameObject();
  const float k = space.pixelsPerUnit();
  // Text height follows the vertical scale alone; a horizontal scale moves the edges the text
  // aligns to, not the size of its letters.
  const float px = l.fontSize * std::fabs(o.worldScale().y) * k;
  const Vec2 size = l.scaledSize();
  // Starts at the middle of the box and moves half its width towards the aligned side. This
  // happens in the widget's own units, so it has to come before toPixels.
  Vec2 anchor = l.center();
  TextSide side = TextSide::Center;
  if (l.align == TextAlign::Left) {
    anchor.x -= size.x * 0.5f;
    side = TextSide::Left;
  } else if (l.align == TextAlign::Right) {
    anchor.x += size.x * 0.5f;
    side = TextSide::Right;
  }
  out.text(l.text, space.toPixels(anchor), px, l.color, side, l.bold);
}

void SceneRenderer::drawToggle(const Component& c, const Space& space, DrawList& out) {
  const auto& t = static_cast<const Toggle&>(c);
  const GameObject& o = t.gameObject();
  const float k = space.pixelsPerUnit();
  const Vec2 size = t.scaledSize();
  const float w = size.x * k, h = size.y * k;
  const Point p = space.toPixels(t.center());
  const float dim = t.interactable ? 1.0f : 0.5f;
  const Rgba tint = withAlpha(t.color, dim);
  const float line = std::max(1.5f, 7.0f * k);
  if (o.getComponent<SpriteWidget>()) {
    // A picture toggle (a skin preview): a warm frame and a tick badge when on.
    const float x0 = p.x - w * 0.5f, y0 = p.y - h * 0.5f;
    // Going on a pixel past the first corner closes the frame with a proper mitre; a
    // longer overlap would show twice as dark on a faint frame.
    const std::array<Point, 6> box{
        {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}, {x0, y0}, {x0 + 1.0f, y0}}};
    pts_.assign(box.begin(), box.end());
    if (t.value()) {
      out.stroke(pts_, line * 1.4f, line * 1.4f, mul(kToggleOn, tint), mul(kToggleOn, tint), false);
      const float br = std::max(8.0f, std::min(w, h) * 0.16f);
      const Point bc{x0 + w - br * 0.6f, y0 + br * 0.6f};
      out.circle(bc, br, mul(kToggleOn, tint));
      const Point tick[3] = {{bc.x - br * 0.5f, bc.y + br * 0.02f},
                             {bc.x - br * 0.12f, bc.y + br * 0.4f},
                             {bc.x + br * 0.52f, bc.y - br * 0.38f}};
      out.stroke(tick, br * 0.28f, br * 0.28f, mul(kPaper, tint), mul(kPaper, tint));
    } else {
      out.stroke(pts_, line * 0.5f, line * 0.5f, mul(kToggleOff, tint), mul(kToggleOff, tint),
                 false);
    }
    return;
  }
  // A plain check box: an inked paper square with soft corners on a little shadow.
  const float s = std::min(w, h);
  const float x0 = p.x - s * 0.5f, y0 = p.y - s * 0.5f;
  const float round = s * 0.2f;
  roundedRect(pts_, x0, y0 + s * 0.06f, s, s, round);
  out.polygon(pts_, mul(kShadow, tint));
  roundedRect(pts_, x0, y0, s, s, round);
  out.polygon(pts_, mul(kPaper, tint));
  // Going on past the first point closes the outline without a seam.
  pts_.push_back(pts_[0]);
  pts_.push_back(pts_[1]);
  out.stroke(pts_, line * 0.75f, line * 0.75f, mul(kInk, tint), mul(kInk, tint), false);
  if (t.value()) {
    const Point tick[3] = {{x0 + s * 0.2f, y0 + s * 0.52f},
                           {x0 + s * 0.42f, y0 + s * 0.76f},
                           {x0 + s * 0.82f, y0 + s * 0.24f}};
    out.stroke(tick, s * 0.12f, s * 0.12f, mul(kToggleOn, tint), mul(kToggleOn, tint));
  }
}

void SceneRenderer::drawProgressBar(const Component& c, const Space& space, DrawList& out) {
  const auto& bar = static_cast<const ProgressBar&>(c);
  const float k = space.pixelsPerUnit();
  const Vec2 size = bar.scaledSize();
  const float w = size.x * k, h = size.y * k;
  const Point p = space.toPixels(bar.center());
  const Rgba tint = bar.color;
  const float x0 = p.x - w * 0.5f, y0 = p.y - h * 0.5f;
  capsule(pts_, x0, y0, w, h);
  out.polygon(pts_, mul(bar.backColor, tint));
  const float v = bar.value();
  if (v > 0.0f) {
    if (bar.vertical) {
      const float fh = w + (h - w) * v;
      capsule(pts_, x0, y0 + h - fh, w, fh);
    } else {
      const float fw = h + (w - h) * v;
      capsule(pts_, x0, y0, fw, h);
    }
    out.polygon(pts_, mul(bar.fillColor, tint));
  }
  capsule(pts_, x0, y0, w, h);
  // Going on a step past the first point joins the outline's ends without a notch; the
  // ink is opaque (a softened ink), so the step drawn twice does not show darker.
  pts_.push_back(pts_[0]);
  pts_.push_back(pts_[1]);
  const float line = std::max(1.0f, 3.0f * k);
  const Rgba edge = mul(mix(kInk, kPaper, 0.2f), tint);
  out.stroke(pts_, line, line, edge, edge);
}

}  // namespace wick
