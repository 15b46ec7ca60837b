// What the scene renderer makes of a scene: draw order, placement through the
// camera and the UI canvas, what is left out, button tints, labels, the look of
// level pieces and lines.

#include "platform/render/scene_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/content.h"
#include "platform/engine/components.h"
#include "platform/engine/engine.h"
#include "platform/render/render_looks.h"
#include "platform/ui/widgets.h"

namespace wick {
namespace {

// Gives each test an engine with the game's layers, a renderer and one draw list. A test fills the
// scene through object() and sprite(), calls frame(), then reads the commands with of() or
// spriteNames(). Those two look at the list of the latest frame(), so a change to the scene shows
// up after another frame().
class SceneRendererTest : public ::testing::Test {
 protected:
  SceneRendererTest() {
    engine.log().setQuiet(true);
    // Comes before any object is made, because object() looks its layer up by name.
    installGameLayers(engine);
  }

  GameObject& object(const std::string& name, const std::string& layer = "Default") {
    GameObject& o = engine.createObject(name);
    o.setLayer(engine.layerIndex(layer));
    return o;
  }
  // The name serves as both object name and sprite name, so spriteNames() can tell which object
  // drew what. The sprite is 1 × 1 world unit and sits at the origin by default, in view of the
  // camera, since an off-screen one would leave no command.
  SpriteRenderer& sprite(const std::string& name, const std::string& layer, int order = 0,
                         Vec2 at = {}) {
    GameObject& o = object(name, layer);
    o.setPosition(at);
    auto& s = o.addComponent<SpriteRenderer>(name, Vec2{1.0f, 1.0f});
    s.order = order;
    return s;
  }
  // Builds into the same list each time. Tests that call it twice count on the new commands
  // replacing the old ones, and have to fetch pointers and points again afterwards.
  const DrawList& frame(float scale = 1.0f) {
    renderer.build(engine, scale, list);
    return list;
  }
  // Keeps draw order, so an index into the result is a position among commands of that kind. The
  // pointers lead into list.commands and must not be used after the next frame().
  std::vector<const DrawCommand*> of(DrawKind kind) const {
    std::vector<const DrawCommand*> out;
    for (const DrawCommand& c : list.commands) {
      if (c.kind == kind) out.push_back(&c);
    }
    return out;
  }
  // Copies the names into strings, so the result does not depend on the list staying unchanged.
  std::vector<std::string> spriteNames() const {
    std::vector<std::string> out;
    for (const DrawCommand* c : of(DrawKind::Sprite)) out.emplace_back(c->name);
    return out;
  }

  Engine engine;
  SceneRenderer renderer;
  DrawList list;
};

// ---- Order ----

TEST_F(SceneRendererTest, WorldDrawsByBandThenOrderThenCreationAndTheUiComesLast) {
  // Created in a jumbled order on purpose.
  GameObject& label = object("Banner", "UI");
  // Created first yet expected last: a widget on the UI layer goes over all the world bands and
  // over the plain sprite on that layer too.
  label.addComponent<SpriteWidget>().sprite = "W";
  // The band outweighs the order: even at -100 this is drawn after "effects", whose order is 0.
  sprite("uiSprite", "UI", -100);
  sprite("fire", "Fire");
  sprite("glassB", "Glass", 2);
  sprite("glassA", "Glass", 1);
  // Order 5 is the highest here, but it counts just within its own band, so the backdrop still
  // comes first.
  sprite("backdrop", "Default", 5);
  sprite("stroke", "Drawing", -50);
  // Ties with glassA at order 1 and was created later, so it follows glassA. Both come before
  // glassB, which was created earlier but has order 2.
  sprite("glassA2", "Glass", 1);
  sprite("effects", "Effects");
  frame();
  const std::vector<std::string> expected{"backdrop", "glassA",  "glassA2",  "glassB", "stroke",
                                          "fire",     "effects", "uiSprite", "W"};
  EXPECT_EQ(spriteNames(), expected);
}

TEST_F(SceneRendererTest, WidgetsDrawByDepthThenCreation) {
  struct Case {
    const char* sprite;
    int depth;
  };
  // "first" and "second" share depth 0 and must keep their creation order, while -3 goes below
  // them and 5 above, although "top" was created first.
  const Case cases[] = {{"top", 5}, {"first", 0}, {"second", 0}, {"under", -3}};
  for (const Case& c : cases) {
    GameObject& o = object(c.sprite, "UI");
    auto& w = o.addComponent<SpriteWidget>();
    w.sprite = c.sprite;
    w.depth = c.depth;
  }
  frame();
  EXPECT_EQ(spriteNames(), (std::vector<std::string>{"under", "first", "second", "top"}));
}

// ---- Placement ----

TEST_F(SceneRendererTest, SpritesArePlacedThroughTheCameraAtTheOutputScale) {
  // The world position, rotation and parent scale go in; centre, size and angle are what the
  // command should hold in output pixels and radians. In the last case x is 540 − 2 × 192 = 156, y
  // is 960 + 4 × 192 = 1728 and the size is 2 × 192 = 384.
  struct Case {
    Vec2 world;
    float rotation;
    Vec2 parentScale;
    float scale;
    Point centre;
    float size;
    float angle;
  };
  // Camera: 1080 × 1920 virtual pixels, half height 5 units: 192 pixels per unit.
  const Case cases[] = {
      {{0.0f, 0.0f}, 0.0f, {1.0f, 1.0f}, 1.0f, {540.0f, 960.0f}, 192.0f, 0.0f},
      {{1.0f, 2.0f}, 0.0f, {1.0f, 1.0f}, 1.0f, {732.0f, 576.0f}, 192.0f, 0.0f},
      {{1.0f, 2.0f}, 0.0f, {1.0f, 1.0f}, 0.5f, {366.0f, 288.0f}, 96.0f, 0.0f},
      {{-2.0f, -4.0f}, kPi / 2, {2.0f, 2.0f}, 1.0f, {156.0f, 1728.0f}, 384.0f, -kPi / 2},
  };
  for (const Case& c : cases) {
    // A new engine for each case keeps the previous case's sprite out of the list, so the single
    // command belongs to this case.
    Engine fresh;
    installGameLayers(fresh);
    GameObject& parent = fresh.createObject("parent");
    parent.setLocalScale(c.parentScale);
    GameObject& o = fresh.createObject("thing", &parent);
    // Sets a world position, which the parent's scale must not stretch: with a scale of 2 the
    // object is still expected 2 units left of centre, not 4. The scale does double the sprite's
    // size.
    o.setPosition(c.world);
    o.setRotation(c.rotation);
    o.addComponent<SpriteRenderer>("Candle", Vec2{1.0f, 1.0f});
    DrawList l;
    SceneRenderer r;
    r.build(fresh, c.scale, l);
    ASSERT_EQ(l.commands.size(), 1u);
    const DrawCommand& d = l.commands[0];
    EXPECT_NEAR(d.at.x, c.centre.x, 0.01f);
    EXPECT_NEAR(d.at.y, c.centre.y, 0.01f);
    EXPECT_NEAR(d.w, c.size, 0.01f);
    // The sign flips between world and screen because world y runs up and screen y runs down, so a
    // turn of kPi / 2 is expected as -kPi / 2.
    EXPECT_NEAR(d.angle, c.angle, 1e-5f);
    EXPECT_NEAR(l.width, 1080.0f * c.scale, 0.01f);
  }
}

TEST_F(SceneRendererTest, WidgetsArePlacedOnTheUiCanvas) {
  engine.camera().screenWidth = 540.0f;  // UI scale 0.5
  engine.camera().screenHeight = 960.0f;
  GameObject& o = object("Tool", "UI");
  // Canvas positions count from the screen centre with y up, so -650 lands below the centre and is
  // added to the screen y.
  o.setPosition({420.0f, -650.0f});
  auto& w = o.addComponent<SpriteWidget>();
  w.sprite = "Pencil_UI";
  w.size = {200.0f, 100.0f};
  frame(2.0f);
  ASSERT_EQ(of(DrawKind::Sprite).size(), 1u);
  const DrawCommand& d = *of(DrawKind::Sprite)[0];
  // (270 + 420 × 0.5, 480 + 650 × 0.5) virtual pixels, doubled.
  EXPECT_NEAR(d.at.x, 960.0f, 0.01f);
  EXPECT_NEAR(d.at.y, 1610.0f, 0.01f);
  // The UI scale of 0.5 and the output scale of 2 cancel out, so the 200 × 100 widget keeps its
  // numbers: 200 × 0.5 × 2 = 200.
  EXPECT_NEAR(d.w, 200.0f, 0.01f);
  EXPECT_NEAR(d.h, 100.0f, 0.01f);
}

TEST_F(SceneRendererTest, AWidgetOffTheUiLayerLivesInTheWorldOverItsBand) {
  GameObject& bomb = object("bomb", "Bombs");
  bomb.setPosition({1.0f, 2.0f});
  bomb.addComponent<SpriteRenderer>("TimerBomb_Skin01", Vec2{0.8f, 0.8f}).order = 5;
  // The countdown gets no position of its own and is expected at the bomb's place. It sits in the
  // same band as the bomb sprite with order 5, and its text must still come after that sprite.
  GameObject& count = engine.createObject("countdown", &bomb);
  count.setLayer(engine.layerIndex("Bombs"));
  auto& text = count.addComponent<Label>();
  text.text = "3";
  text.fontSize = 0.34f;  // world units
  sprite("flash", "Effects");
  frame();
  ASSERT_EQ(list.commands.size(), 3u);
  EXPECT_EQ(list.commands[0].kind, DrawKind::Sprite);
  const DrawCommand& t = list.commands[1];
  ASSERT_EQ(t.kind, DrawKind::Text);
  EXPECT_NEAR(t.at.x, 540.0f + 192.0f, 0.01f);
  EXPECT_NEAR(t.at.y, 960.0f - 384.0f, 0.01f);
  // Off the UI layer the font size goes through the camera instead of the canvas: 0.34 × 192 =
  // 65.28 pixels.
  EXPECT_NEAR(t.h, 0.34f * 192.0f, 0.01f);
  EXPECT_EQ(std::string(list.commands[2].name), "flash");  // a later band still goes on top
}

// ---- What is left out ----

TEST_F(SceneRendererTest, HiddenDisabledClearAndOffScreenThingsAreNotDrawn) {
  // The one sprite that must survive. Without it, a renderer that drew nothing at all would pass
  // this test.
  sprite("shown", "Default");
  sprite("inactive", "Default").gameObject().setActive(false);
  GameObject& parent = object("hiddenParent");
  parent.setActive(false);
  // The child is active itself; it has to vanish because its parent is inactive.
  engine.createObject("child", &parent).addComponent<SpriteRenderer>("child", Vec2{1, 1});
  sprite("disabled", "Default").setEnabled(false);
  sprite("clear", "Default").color.a = 0.0f;
  // 40 units are 7680 pixels to the right of centre, while the view ends 540 pixels from it.
  sprite("farAway", "Default", 0, {40.0f, 0.0f});
  GameObject& w = object("hiddenWidget", "UI");
  auto& pic = w.addComponent<SpriteWidget>();
  pic.sprite = "hiddenWidget";
  pic.setEnabled(false);
  GameObject& lab = object("emptyLabel", "UI");
  lab.addComponent<Label>().text = "";
  frame();
  EXPECT_EQ(spriteNames(), (std::vector<std::string>{"shown"}));
  EXPECT_TRUE(of(DrawKind::Text).empty());
}

// ---- Widgets ----

TEST_F(SceneRendererTest, AButtonTintsAndReskinsThePictureOnItsObject) {
  struct Case {
    const char* name;
    Color picture;
    bool interactable;
    const char* normalSprite;
    const char* disabledSprite;
    Rgba tint;
    const char* drawn;
  };
  const Case cases[] = {
      // Dimmed in both the picture and the button's state colour: dimmed once.
      {"dimmed", {1, 1, 1, 0.3f}, true, "", "", {1, 1, 1, 0.3f}, "dimmed"},
      {"disabled", {1, 1, 1, 1}, false, "", "Off", {0.55f, 0.55f, 0.55f, 0.6f}, "Off"},
      {"reskinned", {0.5f, 1, 1, 1}, true, "On", "Off", {0.5f, 1, 1, 1}, "On"},
  };
  for (const Case& c : cases) {
    Engine fresh;
    installGameLayers(fresh);
    GameObject& o = fresh.createObject(c.name);
    o.setLayer(fresh.layerIndex("UI"));
    auto& pic = o.addComponent<SpriteWidget>();
    pic.sprite = c.name;
    pic.color = c.picture;
    auto& b = o.addComponent<Button>();
    b.interactable = c.interactable;
    // Gives the button the same alpha as the picture. Multiplying the two would yield 0.3 × 0.3 =
    // 0.09, where the case expects 0.3.
    if (c.picture.a < 1.0f) b.defaultColor = b.hoverColor = Color{1, 1, 1, c.picture.a};
    b.normalSprite = c.normalSprite;
    b.disabledSprite = c.disabledSprite;
    DrawList l;
    SceneRenderer r;
    r.build(fresh, 1.0f, l);
    ASSERT_EQ(l.commands.size(), 1u) << c.name;
    const DrawCommand& d = l.commands[0];
    EXPECT_EQ(std::string(d.name), c.drawn) << c.name;
    EXPECT_NEAR(d.color.r, c.tint.r, 1e-5f) << c.name;
    EXPECT_NEAR(d.color.a, c.tint.a, 1e-5f) << c.name;
  }
}

TEST_F(SceneRendererTest, LabelsAnchorByAlignmentAndScaleTheirFont) {
  struct Case {
    TextAlign align;
    TextSide side;
    float x;  // pixels
  };
  // The box is 200 units wide and scaled by 1.5, so its edges lie 150 pixels either side of the
  // centre at 540 + 100 = 640: the anchor is at 490 for left, 640 for centre and 790 for right.
  // The command's side must agree with the edge its position stands for.
  const Case cases[] = {{TextAlign::Left, TextSide::Left, 540.0f + 100.0f - 150.0f},
                        {TextAlign::Center, TextSide::Center, 640.0f},
                        {TextAlign::Right, TextSide::Right, 540.0f + 100.0f + 150.0f}};
  for (const Case& c : cases) {
    Engine fresh;
    installGameLayers(fresh);
    GameObject& o = fresh.createObject("label");
    o.setLayer(fresh.layerIndex("UI"));
    o.setPosition({100.0f, 0.0f});
    o.setLocalScale({1.5f, 1.5f});
    auto& l = o.addComponent<Label>();
    l.text = "37";
    l.fontSize = 40.0f;
    l.size = {200.0f, 60.0f};
    l.align = c.align;
    DrawList list;
    SceneRenderer r;
    r.build(fresh, 1.0f, list);
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawCommand& d = list.commands[0];
    EXPECT_EQ(d.kind, DrawKind::Text);
    EXPECT_EQ(std::string(d.name), "37");
    EXPECT_EQ(d.side, c.side);
    EXPECT_NEAR(d.at.x, c.x, 0.01f);
    EXPECT_NEAR(d.h, 60.0f, 0.01f);  // 40 units × scale 1.5 × UI scale 1
  }
}

TEST_F(SceneRendererTest, ProgressBarFillGrowsWithItsValue) {
  GameObject& o = object("bar", "UI");
  auto& bar = o.addComponent<ProgressBar>();
  bar.size = {400.0f, 40.0f};
  // Renders the bar at the given value and measures the fill from its leftmost to its rightmost
  // point. The first polygon is the back and the second the fill, so a change in that draw order
  // would break the measurement.
  auto fillWidth = [&](float v) {
    bar.setValue(v);
    frame();
    const auto polys = of(DrawKind::Polygon);
    if (polys.size() < 2) return 0.0f;  // only the back: nothing filled
    float lo = 1e9f, hi = -1e9f;
    for (const Point& p : list.pointsOf(*polys[1])) {
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
    }
    return hi - lo;
  };
  EXPECT_EQ(fillWidth(0.0f), 0.0f);
  // 0.9999 × 400 is 399.96, so the fill must come close to the full width without snapping to it.
  const float most = fillWidth(0.9999f);
  EXPECT_LT(most, 400.0f);
  EXPECT_GT(most, 399.0f);
  EXPECT_NEAR(fillWidth(1.0f), 400.0f, 0.01f);
  // C++ does not fix which argument is evaluated first. That does no harm here, because each call
  // sets its own value, renders again and returns a plain number.
  EXPECT_LT(fillWidth(0.25f), fillWidth(0.5f));
}

// ---- Level pieces and lines ----

TEST_F(SceneRendererTest, GlassIsTranslucentWithAGlintAndSolidIsInkedCardWithAShadow) {
  const std::vector<Vec2> square{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  GameObject& glass = object("pane", "Pieces");
  // The tag marks the piece as glass: the block further down shares the layer and the outline, has
  // no such tag and is expected to look like card.
  glass.tag = "Glass";
  auto& g = glass.addComponent<ShapeRenderer>();
  g.polygon = square;
  g.fill = {0.6f, 0.8f, 0.95f, 1.0f};  // even an opaque fill stays see-through
  frame();
  auto panes = of(DrawKind::Polygon);
  ASSERT_EQ(panes.size(), 1u) << "glass casts no card shadow";
  EXPECT_LE(panes[0]->color.a, 0.6f);
  EXPECT_EQ(panes[0]->color.b, 0.95f);
  auto textured = of(DrawKind::TexturedPolygon);
  ASSERT_EQ(textured.size(), 1u);
  EXPECT_EQ(std::string(textured[0]->name), "Glass");
  // Looks for one pure white, mostly opaque stroke among those drawn, because the pane may have
  // other strokes that are not glints.
  bool glint = false;
  for (const DrawCommand* s : of(DrawKind::Stroke)) {
    glint |= s->color.r == 1.0f && s->color.g == 1.0f && s->color.b == 1.0f && s->color.a > 0.5f;
  }
  EXPECT_TRUE(glint);
  g.fill.a = 0.1f;  // a fragment fading away takes its glints along
  frame();
  for (const DrawCommand* s : of(DrawKind::Stroke)) EXPECT_LE(s->color.a, 0.3f);

  // Hides the pane so that the counts below are the block's alone.
  glass.setActive(false);
  GameObject& block = object("block", "Pieces");
  auto& b = block.addComponent<ShapeRenderer>();
  b.polygon = square;
  frame();
  auto polys = of(DrawKind::Polygon);
  ASSERT_EQ(polys.size(), 2u);                          // shadow, then the card
  ASSERT_EQ(of(DrawKind::TexturedPolygon).size(), 1u);  // its grain
  // Both polygons start from the same corner of the square, so comparing their first points gives
  // the direction of the shadow's offset.
  const Point shadow = list.pointsOf(*polys[0])[0];
  const Point card = list.pointsOf(*polys[1])[0];
  EXPECT_GT(shadow.x, card.x);
  EXPECT_GT(shadow.y, card.y);  // down and to the right on screen
  auto strokes = of(DrawKind::Stroke);
  ASSERT_EQ(strokes.size(), 1u);
  auto outline = list.pointsOf(*strokes[0]);
  // Four corners plus the first two again. Running on to the second corner gives the stroke a
  // proper turn at the first one, instead of two loose ends meeting there.
  ASSERT_EQ(outline.size(), 6u);  // a closed loop, going on past the first corner
  EXPECT_EQ(outline[4].x, outline[0].x);
  EXPECT_EQ(outline[4].y, outline[0].y);
  EXPECT_EQ(outline[5].x, outline[1].x);
  // The outline covers the card's edge, so the card may skip smoothing it.
  EXPECT_EQ(polys[1]->edges, Edges::MayBeHard);
  EXPECT_EQ(polys[0]->edges, Edges::Smooth);  // the soft shadow keeps its edge
}

TEST_F(SceneRendererTest, LinesFollowTheirSpaceAndWidthsRunInWorldUnits) {
  GameObject& o = object("Drawing1", "Default");
  // Moves the object one unit off the line's first point, so local and world space give different
  // results: 540 + 192 = 732 against 540 pixels.
  o.setPosition({1.0f, 0.0f});
  auto& line = o.addComponent<LineRenderer>();
  line.points = {{0.0f, 0.0f}, {1.0f, 0.0f}};
  line.widthStart = 0.1f;
  line.widthEnd = 0.05f;
  line.colorStart = {0.2f, 0.2f, 0.2f, 1.0f};
  line.colorEnd = {0.4f, 0.4f, 0.4f, 0.5f};
  frame();
  auto strokes = of(DrawKind::Stroke);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_NEAR(list.pointsOf(*strokes[0])[0].x, 540.0f + 192.0f, 0.01f);  // local: moved along
  // A stroke command carries its start width in w and its end width in h: 0.1 × 192 = 19.2 and
  // 0.05 × 192 = 9.6. In the same way color2 holds the end colour.
  EXPECT_NEAR(strokes[0]->w, 19.2f, 0.01f);
  EXPECT_NEAR(strokes[0]->h, 9.6f, 0.01f);
  EXPECT_NEAR(strokes[0]->color2.a, 0.5f, 1e-6f);

  line.useWorldSpace = true;
  frame();
  strokes = of(DrawKind::Stroke);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_NEAR(list.pointsOf(*strokes[0])[0].x, 540.0f, 0.01f);
}

TEST_F(SceneRendererTest, APencilStrokeHasAGrainyCoreAndUnevenEdgesWithinItsWidth) {
  // The looks are set through free functions and live outside the fixture, so a copy is kept here
  // and put back at the end for the tests that follow.
  const RenderLooks kept = renderLooks();
  RenderLooks grainy = kept;
  grainy.pencilTexture = "Graphite";
  setRenderLooks(grainy);
  GameObject& o = object("Drawing1", "Drawing");
  auto& line = o.addComponent<LineRenderer>();
  line.useWorldSpace = true;
  // 21 points from x = -1 to 1, all at y = 0. The line is perfectly level, so any spread in an
  // edge's distance from it comes from the wobble.
  for (int i = 0; i <= 20; ++i) line.points.push_back({-1.0f + 0.1f * static_cast<float>(i), 0.0f});
  line.widthStart = line.widthEnd = 0.15f;  // 28.8 px
  line.colorStart = line.colorEnd = {0.2f, 0.2f, 0.2f, 1.0f};
  frame();
  const auto strokes = of(DrawKind::Stroke);
  // The core, the pale streak of the paper's tooth, the two edges.
  ASSERT_EQ(strokes.size(), 4u);
  const float w = 0.15f * 192.0f;
  // The core must be thinner than the nominal 28.8 pixels, which leaves room for the edges, but
  // wider than 0.8 × 28.8 = 23.04.
  EXPECT_LT(strokes[0]->w, w);
  EXPECT_GT(strokes[0]->w, 0.8f * w);
  // The edges lie one above and one below the line (screen y 960), each wobbling a
  // little but never past the stroke's own width.
  for (int side = 2; side <= 3; ++side) {
    float lo = 1e9f, hi = -1e9f;
    for (const Point& p : list.pointsOf(*strokes[static_cast<size_t>(side)])) {
      const float off = std::fabs(p.y - 960.0f);
      lo = std::min(lo, off);
      hi = std::max(hi, off);
    }
    EXPECT_GT(hi - lo, 0.5f) << "edge " << side << " is ruler-straight";
    // The farthest point plus half the edge's own width is its outer rim. It may reach half the
    // stroke's width plus one pixel of tolerance: 14.4 + 1 = 15.4.
    EXPECT_LE(hi + strokes[static_cast<size_t>(side)]->w * 0.5f, w * 0.5f + 1.0f) << side;
  }
  const float y1 = list.pointsOf(*strokes[2])[0].y, y2 = list.pointsOf(*strokes[3])[0].y;
  // One offset is negative and the other positive when the edges lie on opposite sides, so their
  // product is below zero.
  EXPECT_LT((y1 - 960.0f) * (y2 - 960.0f), 0.0f) << "both edges on one side";
  // The wobble keeps to the points: the same stroke draws the same way next frame.
  const std::vector<Point> before(list.pointsOf(*strokes[2]).begin(),
                                  list.pointsOf(*strokes[2]).end());
  // Nothing in the scene has changed, so any difference from the points copied above would show as
  // flicker on screen.
  frame();
  const auto again = of(DrawKind::Stroke);
  ASSERT_EQ(again.size(), 4u);
  const auto now = list.pointsOf(*again[2]);
  ASSERT_EQ(now.size(), before.size());
  for (size_t i = 0; i < now.size(); ++i) EXPECT_FLOAT_EQ(now[i].y, before[i].y);
  // Grain over the core, in pieces of a few points.
  const auto grain = of(DrawKind::TexturedPolygon);
  ASSERT_GE(grain.size(), 2u);
  for (const DrawCommand* g : grain) EXPECT_EQ(g->name, "Graphite");
  // A line off the pencil layers stays one plain stroke.
  o.setLayer(engine.layerIndex("Default"));
  frame();
  EXPECT_EQ(of(DrawKind::Stroke).size(), 1u);
  EXPECT_TRUE(of(DrawKind::TexturedPolygon).empty());
  setRenderLooks(kept);
}

TEST_F(SceneRendererTest, AShakeMovesTheWorldButNeitherTheUiNorTheInput) {
  sprite("FireBall_0", "Default", 0, {0.0f, 0.0f});
  GameObject& ui = object("Badge", "UI");
  auto& w = ui.addComponent<SpriteWidget>();
  w.sprite = "Badge";
  w.size = {80.0f, 80.0f};
  frame();
  ASSERT_EQ(of(DrawKind::Sprite).size(), 2u);
  // The positions are copied out as values because the next frame() rebuilds the list. Index 0 is
  // the world sprite and 1 the badge, as the UI draws last.
  const Point world = of(DrawKind::Sprite)[0]->at, widget = of(DrawKind::Sprite)[1]->at;
  const Vec2 touch = engine.camera().screenToWorld({300.0f, 700.0f});
  // At 192 pixels per unit this shifts the picture 19.2 pixels right and 9.6 down.
  engine.camera().shake = {0.1f, -0.05f};
  frame();
  EXPECT_NEAR(of(DrawKind::Sprite)[0]->at.x, world.x + 19.2f, 0.01f);
  EXPECT_NEAR(of(DrawKind::Sprite)[0]->at.y, world.y + 9.6f, 0.01f);  // world y up, screen down
  EXPECT_FLOAT_EQ(of(DrawKind::Sprite)[1]->at.x, widget.x);
  EXPECT_FLOAT_EQ(of(DrawKind::Sprite)[1]->at.y, widget.y);
  // The same screen point must map to the same world point as before the shake, or touches would
  // land beside what the player aims at.
  const Vec2 shaken = engine.camera().screenToWorld({300.0f, 700.0f});
  EXPECT_FLOAT_EQ(shaken.x, touch.x);
  EXPECT_FLOAT_EQ(shaken.y, touch.y);
}

TEST_F(SceneRendererTest, LightsGlowAtTheirObjectWithTheirIntensity) {
  GameObject& o = object("flame", "Candle");
  o.setPosition({0.0f, 1.0f});
  auto& l = o.addComponent<Light>();
  l.radius = 0.5f;
  l.intensity = 0.7f;
  frame();
  auto glows = of(DrawKind::Glow);
  ASSERT_EQ(glows.size(), 1u);
  EXPECT_NEAR(glows[0]->at.y, 960.0f - 192.0f, 0.01f);
  // The width of a glow is its radius, not its diameter: 0.5 × 192 = 96.
  EXPECT_NEAR(glows[0]->w, 96.0f, 0.01f);
  // A glow has no use for a rotation, so the field holds its strength instead: 0.7 × 0.4 = 0.28.
  EXPECT_NEAR(glows[0]->angle, 0.7f * 0.4f, 1e-6f);  // softened on the paper
  // A light at zero intensity must leave no command at all, rather than an invisible glow.
  l.intensity = 0.0f;
  frame();
  EXPECT_TRUE(of(DrawKind::Glow).empty());
}

}  // namespace
}  // namespace wick
