/*
 * Turns the JSON text of a level into a LevelData, and a LevelData into the scene objects of its
 * pieces. loadLevelFile fetches the text for parseLevel, which parses it and hands the tree to
 * readLevel; that in turn checks the fields, reads the sections and then the pieces. The reading
 * helpers report a bad value by throwing a Fail that carries its path, and parseLevel turns it
 * into the error string, so a caller gets a complete level or none. buildPieces runs later on the
 * finished description and repeats none of the range checks, so a LevelData made by hand must
 * already keep them.
 */
#include "level/level_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "level/breaker_bomb.h"
#include "level/fracture.h"
#include "level/mechanisms.h"
#include "platform/engine/components.h"
#include "platform/engine/text_file.h"
#include "state/game_state.h"

namespace wick {

using nlohmann::json;

namespace {

// ---- Limits that keep every piece safe for the physics ----
constexpr float kMinSize = 0.02f;
// Bounds the sides of a box and, through half of it, a circle's radius (at most 15). Polygon
// points may lie this far from the position in each direction, so a polygon can span up to 60
// units.
constexpr float kMaxSize = 30.0f;
// Applied to places, pins and keyframe moves separately. A move is added to the piece's place, so
// an engine part at 50 with a move of 50 reaches 100.
constexpr float kMaxCoordinate = 50.0f;
constexpr size_t kMaxPoints = 64;
constexpr size_t kMaxKeyframes = 64;
constexpr size_t kMaxPieces = 400;
constexpr float kMaxSwitchPlace = 1000.0f;  // UI units: the canvas is 1080 wide
constexpr int kMaxTools = 99;
constexpr int kMaxInk = 1000;
constexpr size_t kMaxTitle = 120;
constexpr size_t kMaxHint = 300;

// The names are matched exactly, case included. The list in readPiece's error message is written
// out by hand, so a new row needs a new word there too.
struct NamedMaterial {
  const char* name;
  PhysicsMaterial m;
};
constexpr NamedMaterial kMaterials[] = {
    {"glass", {0.2f, 0.05f}}, {"wood", {0.5f, 0.05f}}, {"stone", {0.7f, 0.0f}},
    {"metal", {0.3f, 0.05f}}, {"ice", {0.02f, 0.0f}},  {"rubber", {0.9f, 0.6f}},
};

// The defaults a kind brings. readPiece copies them into the piece before it looks at the optional
// fields, which is why a field in the file wins over its row here.
struct KindInfo {
  const char* name;
  PieceKind kind;
  BodyType body;
  const char* material;
  float density;
  const char* tag;
  bool breakable;
};
// The first row is also what a piece without a "kind" becomes, so "solid" has to stay first.
constexpr KindInfo kKinds[] = {
    {"solid", PieceKind::Solid, BodyType::Static, "wood", 30.0f, "Untagged", false},
    {"glass", PieceKind::Glass, BodyType::Static, "glass", 20.0f, "Glass", true},
    {"loose", PieceKind::Loose, BodyType::Dynamic, "wood", 30.0f, "Untagged", false},
    {"hinged", PieceKind::Hinged, BodyType::Dynamic, "glass", 20.0f, "Glass", true},
    {"engine", PieceKind::Engine, BodyType::Kinematic, "metal", 30.0f, "Untagged", false},
};

// An unknown name gives a default material instead of an error. readPiece checks a name from the
// file before calling this, so the fallback can only be reached by a misspelt material in kKinds.
PhysicsMaterial materialNamed(const std::string& n) {
  for (const auto& m : kMaterials) {
    if (n == m.name) return m.m;
  }
  return {};
}

// ---- Reading with a path for every error ----

struct Fail {
  // Path of the offending field, empty when the problem is the top of the file itself; parseLevel
  // then leaves out the path and its colon.
  std::string where;
  std::string what;
};

// Carries only the path of a value, not the value. Callers must step the path and the JSON
// together, since passing j["size"] with the wrong path would blame another field. Stepping
// returns a new Reader, so top.at("pieces").at(2).at("size") yields "pieces[2].size" and leaves
// top as it was.
class Reader {
 public:
  explicit Reader(std::string path) : path_(std::move(path)) {}
  Reader at(const std::string& key) const {
    // A top-level key gets no leading dot: "title" rather than ".title".
    return Reader(path_.empty() ? key : path_ + "." + key);
  }
  Reader at(size_t index) const { return Reader(path_ + "[" + std::to_string(index) + "]"); }
  // Does not return, and the readers depend on that: after a failed check they go straight on to
  // use the value, with no else branch.
  [[noreturn]] void fail(const std::string& what) const { throw Fail{path_, what}; }

  // The range is tested on the double, before narrowing, so a value such as 1e300 is refused and
  // is not forced into a float that cannot hold it.
  float number(const json& j, float lo, float hi) const {
    if (!j.is_number()) fail("must be a number");
    const double v = j.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) fail("must be from " + fmt(lo) + " to " + fmt(hi));
    return static_cast<float>(v);
  }
  // Both numbers share one range, but each is read under its own index, so a bad height is
  // reported as "size[1]".
  Vec2 pair(const json& j, float lo, float hi) const {
    if (!j.is_array() || j.size() != 2) fail("must be two numbers [x, y]");
    return {at(0).number(j[0], lo, hi), at(1).number(j[1], lo, hi)};
  }
  bool flag(const json& j) const {
    if (!j.is_boolean()) fail("must be true or false");
    return j.get<bool>();
  }
  std::string text(const json& j, size_t maxLength) const {
    if (!j.is_string()) fail("must be a string");
    std::string s = j.get<std::string>();
    // size() counts bytes, so a letter that takes two bytes in UTF-8 uses up two of the allowed
    // characters.
    if (s.size() > maxLength) fail("is longer than " + std::to_string(maxLength) + " characters");
    return s;
  }
  // Every key of the object must be one of `known` (a misspelt field would be lost).
  void onlyKeys(const json& j, std::initializer_list<const char*> known) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      // The path names the unknown key and the message names its owner, as in "pieces[0].szie: is
      // not a field of pieces[0]".
      if (!ok) at(it.key()).fail("is not a field of " + (path_.empty() ? "a level" : path_));
    }
  }

 private:
  // %g drops trailing zeros, so a limit reads "30" and not "30.000000".
  static std::string fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
  }
  std::string path_;
};

// Fills the piece in a fixed order: kind defaults, shape, place, then the overrides. Moving an
// override above the kind would let the defaults overwrite it. The "note" key is accepted but not
// read, which leaves room for remarks in a format without comments.
LevelPiece readPiece(const json& j, const Reader& r, size_t index) {
  if (!j.is_object()) r.fail("must be an object");
  r.onlyKeys(j,
             {"name", "note",     "kind",      "shape",    "size",      "points",     "radius",
              "at",   "rotation", "body",      "material", "friction",  "bounciness", "density",
              "mass", "tag",      "breakable", "pin",      "keyframes", "loop",       "pingPong"});
  LevelPiece p;
  // Counted from 1 and padded to two digits: index 0 becomes Piece01, index 11 becomes Piece12 and
  // index 99 becomes Piece100. Names given in the file are not checked for duplicates.
  const std::string number = std::to_string(index + 1);
  const std::string defaultName = "Piece" + std::string(number.size() < 2 ? "0" : "") + number;
  p.name = j.contains("name") ? r.at("name").text(j["name"], 60) : defaultName;
  if (p.name.empty()) r.at("name").fail("must not be empty");

  const KindInfo* kind = &kKinds[0];
  if (j.contains("kind")) {
    const std::string k = r.at("kind").text(j["kind"], 20);
    // Cleared so that a name missing from the table is told apart from the default "solid" row.
    kind = nullptr;
    for (const auto& i : kKinds) {
      if (k == i.name) kind = &i;
    }
    if (!kind) r.at("kind").fail("must be solid, glass, loose, hinged or engine");
  }
  p.kind = kind->kind;
  p.body = kind->body;
  p.material = materialNamed(kind->material);
  p.density = kind->density;
  p.tag = kind->tag;
  p.breakable = kind->breakable;

  if (!j.contains("shape")) r.at("shape").fail("is missing (box, polygon or circle)");
  const std::string shape = r.at("shape").text(j["shape"], 20);
  // onlyKeys lets through the fields of all shapes and kinds, so a field that does not fit this
  // one is refused here; otherwise it would be dropped without a word.
  auto forbid = [&](const char* key, const char* why) {
    if (j.contains(key)) r.at(key).fail(why);
  };
  if (shape == "box") {
    p.shape = PieceShape::Box;
    if (!j.contains("size")) r.at("size").fail("is missing (a box needs [width, height])");
    p.size = r.at("size").pair(j["size"], kMinSize, kMaxSize);
    forbid("points", "belongs to a polygon, not a box");
    forbid("radius", "belongs to a circle, not a box");
  } else if (shape == "polygon") {
    p.shape = PieceShape::Polygon;
    if (!j.contains("points")) r.at("points").fail("is missing (a polygon needs its outline)");
    const json& pts = j["points"];
    const Reader rp = r.at("points");
    if (!pts.is_array() || pts.size() < 3 || pts.size() > kMaxPoints)
      rp.fail("must be a list of 3 to " + std::to_string(kMaxPoints) + " points [x, y]");
    for (size_t i = 0; i < pts.size(); ++i)
      p.points.push_back(rp.at(i).pair(pts[i], -kMaxSize, kMaxSize));
    // The sign shows the winding, so fabs accepts both directions and pieceOutline turns the
    // points later. Points on one line come out near 0 and are refused, as they would give a shape
    // without a surface.
    if (std::fabs(signedArea(p.points)) < 1e-3f) rp.fail("encloses no area");
    forbid("size", "belongs to a box, not a polygon");
    forbid("radius", "belongs to a circle, not a polygon");
  } else if (shape == "circle") {
    p.shape = PieceShape::Circle;
    if (!j.contains("radius")) r.at("radius").fail("is missing (a circle needs its radius)");
    p.radius = r.at("radius").number(j["radius"], kMinSize, kMaxSize / 2.0f);
    forbid("size", "belongs to a box, not a circle");
    forbid("points", "belongs to a polygon, not a circle");
  } else {
    r.at("shape").fail("must be box, polygon or circle");
  }

  if (!j.contains("at")) r.at("at").fail("is missing (the piece's position [x, y])");
  p.position = r.at("at").pair(j["at"], -kMaxCoordinate, kMaxCoordinate);
  // The file gives degrees and the piece keeps radians: 180 is stored as about 3.1416. The same
  // holds for a keyframe's "turn".
  if (j.contains("rotation"))
    p.rotation = r.at("rotation").number(j["rotation"], -3600.0f, 3600.0f) * kDegToRad;

  // A hinged pane or an engine part may repeat its own body type but not change it, because
  // buildPieces hangs the one on a pin and animates the other. The remaining kinds may take any of
  // the three.
  if (j.contains("body")) {
    const std::string b = r.at("body").text(j["body"], 20);
    if (p.kind == PieceKind::Hinged && b != "dynamic")
      r.at("body").fail("a hinged pane is always dynamic");
    if (p.kind == PieceKind::Engine && b != "kinematic")
      r.at("body").fail("an engine part is always kinematic");
    if (b == "static") {
      p.body = BodyType::Static;
    } else if (b == "dynamic") {
      p.body = BodyType::Dynamic;
    } else if (b == "kinematic") {
      p.body = BodyType::Kinematic;
    } else {
      r.at("body").fail("must be static, dynamic or kinematic");
    }
  }
  // Replaces the whole material, so it has to come before friction and bounciness. With "ice" and
  // a friction of 0.1, the piece keeps the bounciness of ice and takes 0.1 for friction.
  if (j.contains("material")) {
    const std::string m = r.at("material").text(j["material"], 20);
    bool known = false;
    for (const auto& nm : kMaterials) known = known || m == nm.name;
    if (!known) r.at("material").fail("must be glass, wood, stone, metal, ice or rubber");
    p.material = materialNamed(m);
  }
  if (j.contains("friction")) p.material.friction = r.at("friction").number(j["friction"], 0, 10);
  if (j.contains("bounciness"))
    p.material.bounciness = r.at("bounciness").number(j["bounciness"], 0, 1);
  if (j.contains("density")) p.density = r.at("density").number(j["density"], 0, 1000);
  // The range starts above 0 because a mass of 0 in LevelPiece means that the file gave none.
  if (j.contains("mass")) p.mass = r.at("mass").number(j["mass"], 0.001f, 10000);
  if (j.contains("tag")) {
    p.tag = r.at("tag").text(j["tag"], 40);
    if (p.tag.empty()) r.at("tag").fail("must not be empty");
  }
  // For an engine part the key itself is refused, even with the value false.
  if (j.contains("breakable")) {
    if (p.kind == PieceKind::Engine) r.at("breakable").fail("an engine part cannot break");
    p.breakable = r.at("breakable").flag(j["breakable"]);
  }

  // Optional for a hinged pane too: without it the pane gets neither a joint nor a hinge mark in
  // buildPieces.
  if (j.contains("pin")) {
    if (p.kind != PieceKind::Hinged) r.at("pin").fail("only a hinged pane has a pin");
    p.pin = r.at("pin").pair(j["pin"], -kMaxCoordinate, kMaxCoordinate);
  }
  const bool engine = p.kind == PieceKind::Engine;
  if (!engine) {
    forbid("keyframes", "only an engine part has keyframes");
    forbid("loop", "only an engine part loops");
    forbid("pingPong", "only an engine part has pingPong");
  } else {
    if (!j.contains("keyframes")) r.at("keyframes").fail("is missing (an engine part moves)");
    const json& ks = j["keyframes"];
    const Reader rk = r.at("keyframes");
    if (!ks.is_array() || ks.size() < 2 || ks.size() > kMaxKeyframes)
      rk.fail("must be a list of 2 to " + std::to_string(kMaxKeyframes) + " keyframes");
    for (size_t i = 0; i < ks.size(); ++i) {
      const Reader ri = rk.at(i);
      const json& k = ks[i];
      if (!k.is_object()) ri.fail("must be an object {\"t\", \"move\", \"turn\"}");
      ri.onlyKeys(k, {"t", "move", "turn"});
      PieceKeyframe f;
      if (!k.contains("t")) ri.at("t").fail("is missing (seconds)");
      f.time = ri.at("t").number(k["t"], 0, 3600);
      // Times must rise strictly, so 0, 1, 1 fails at "keyframes[2].t". They are compared as
      // floats, which also refuses two times that differ only beyond float precision. The first
      // keyframe has nothing before it and may start later than 0.
      if (i > 0 && !(f.time > p.keyframes.back().time))
        ri.at("t").fail("must come after the keyframe before it");
      // A keyframe without "move" or "turn" keeps zero for it, which is the rest placement and not
      // the value of the keyframe before.
      if (k.contains("move"))
        f.move = ri.at("move").pair(k["move"], -kMaxCoordinate, kMaxCoordinate);
      if (k.contains("turn")) f.turn = ri.at("turn").number(k["turn"], -3600, 3600) * kDegToRad;
      p.keyframes.push_back(f);
    }
    if (j.contains("loop")) p.loop = r.at("loop").flag(j["loop"]);
    if (j.contains("pingPong")) p.pingPong = r.at("pingPong").flag(j["pingPong"]);
  }
  return p;
}

// ---- The optional sections ----

// A section, when present, must be an object of known fields.
const json* section(const json& j, const Reader& top, const char* key,
                    std::initializer_list<const char*> known) {
  // Null tells the caller that the section is absent, so the defaults in LevelData stand. A
  // section written as JSON null is present and fails the object check below. The returned pointer
  // looks into j and is valid only as long as j is.
  if (!j.contains(key)) return nullptr;
  const json& s = j[key];
  const Reader r = top.at(key);
  if (!s.is_object()) r.fail("must be an object");
  r.onlyKeys(s, known);
  return &s;
}

// A one-line text: no line breaks, so that it fits a label and a log line.
std::string oneLine(const json& j, const Reader& r, size_t maxLength) {
  std::string s = r.text(j, maxLength);
  if (s.find_first_of("\r\n") != std::string::npos) r.fail("must be one line");
  return s;
}

// Takes only numbers written as integers, so 3.0 is refused. The range is tested at 64 bits before
// the cast, so 5000000000 gives an error and does not wrap into a small int.
int wholeNumber(const json& j, const Reader& r, int lo, int hi) {
  if (!j.is_number_integer())
    r.fail("must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  const int64_t v = j.get<int64_t>();
  if (v < lo || v > hi)
    r.fail("must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return static_cast<int>(v);
}

// Writes a field only when the file has it; whatever is left out keeps the default from its
// section struct.
void readSections(const json& j, const Reader& top, LevelData& d) {
  if (const json* s = section(j, top, "fireBall", {"at", "mass", "torque"})) {
    const Reader r = top.at("fireBall");
    if (s->contains("at"))
      d.fireBall.at = r.at("at").pair((*s)["at"], -kMaxCoordinate, kMaxCoordinate);
    if (s->contains("mass")) d.fireBall.mass = r.at("mass").number((*s)["mass"], 0.01f, 10000.0f);
    if (s->contains("torque"))
      d.fireBall.torque = r.at("torque").number((*s)["torque"], -1000.0f, 1000.0f);
  }
  if (const json* s = section(j, top, "candle", {"at"})) {
    const Reader r = top.at("candle");
    if (s->contains("at"))
      d.candle.at = r.at("at").pair((*s)["at"], -kMaxCoordinate, kMaxCoordinate);
  }
  if (const json* s = section(j, top, "engineSwitch", {"at", "shown", "engineOn"})) {
    const Reader r = top.at("engineSwitch");
    // Unlike the other places, this one has no default: a switch section must say where the switch
    // goes.
    if (!s->contains("at")) r.at("at").fail("is missing (the switch's place [x, y] in UI units)");
    d.engineSwitch.at = r.at("at").pair((*s)["at"], -kMaxSwitchPlace, kMaxSwitchPlace);
    const bool shown = s->contains("shown") ? r.at("shown").flag((*s)["shown"]) : true;
    // Once the section exists, show is Shown or Hidden; None is left for levels without the
    // section. The difference matters in applyBlock, which still places a Hidden switch and starts
    // its engine, but does neither for None.
    d.engineSwitch.show = shown ? SwitchShow::Shown : SwitchShow::Hidden;
    if (s->contains("engineOn")) d.engineSwitch.engineOn = r.at("engineOn").flag((*s)["engineOn"]);
  }
  if (const json* s = section(j, top, "tools", {"breaker", "timerBombs", "ink"})) {
    const Reader r = top.at("tools");
    if (s->contains("breaker"))
      d.tools.breaker = wholeNumber((*s)["breaker"], r.at("breaker"), 0, kMaxTools);
    if (s->contains("timerBombs"))
      d.tools.timerBombs = wholeNumber((*s)["timerBombs"], r.at("timerBombs"), 0, kMaxTools);
    if (s->contains("ink")) d.tools.ink = wholeNumber((*s)["ink"], r.at("ink"), 0, kMaxInk);
  }
  if (const json* s = section(j, top, "bomb", {"fuse", "mass", "countdown"})) {
    const Reader r = top.at("bomb");
    if (s->contains("fuse")) d.bomb.fuse = r.at("fuse").number((*s)["fuse"], 0.1f, 3600.0f);
    if (s->contains("mass")) d.bomb.mass = r.at("mass").number((*s)["mass"], 0.01f, 10000.0f);
    if (s->contains("countdown")) {
      d.bomb.countdown = r.at("countdown").text((*s)["countdown"], 10);
      // An empty string is refused as well; a level without a countdown trigger leaves the field
      // out.
      if (d.bomb.countdown != "3Sec" && d.bomb.countdown != "8Sec")
        r.at("countdown").fail("must be \"3Sec\" or \"8Sec\"");
    }
  }
  if (const json* s = section(j, top, "pencil", {"massFactor"})) {
    const Reader r = top.at("pencil");
    if (s->contains("massFactor"))
      d.pencil.massFactor = r.at("massFactor").number((*s)["massFactor"], 0.0f, 10.0f);
  }
  if (j.contains("title")) d.title = oneLine(j["title"], top.at("title"), kMaxTitle);
  if (j.contains("hint")) d.hint = oneLine(j["hint"], top.at("hint"), kMaxHint);
}

LevelData readLevel(const json& j, int expectedLevel) {
  const Reader top("");
  if (!j.is_object()) top.fail("must hold an object with \"pieces\"");
  top.onlyKeys(j, {"version", "level", "title", "hint", "note", "fireBall", "candle",
                   "engineSwitch", "tools", "bomb", "pencil", "pieces"});
  LevelData d;
  if (j.contains("version")) {
    const json& v = j["version"];
    if (!v.is_number_integer() || v.get<int64_t>() != 1) top.at("version").fail("must be 1");
  }
  // The number is optional. A file without it passes whatever expectedLevel is, and d.level stays
  // 0.
  if (j.contains("level")) {
    const json& v = j["level"];
    if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > kLastLevelNumber)
      top.at("level").fail("must be a whole number from 1 to " + std::to_string(kLastLevelNumber));
    d.level = static_cast<int>(v.get<int64_t>());
    if (expectedLevel > 0 && d.level != expectedLevel)
      top.at("level").fail("says " + std::to_string(d.level) + " in the file of level " +
                           std::to_string(expectedLevel));
  }
  readSections(j, top, d);
  // The list must be there but may be empty, which gives a level with no pieces.
  if (!j.contains("pieces")) top.at("pieces").fail("is missing (a list of pieces)");
  const json& ps = j["pieces"];
  const Reader rp = top.at("pieces");
  if (!ps.is_array()) rp.fail("must be a list");
  if (ps.size() > kMaxPieces) rp.fail("holds more than " + std::to_string(kMaxPieces) + " pieces");
  for (size_t i = 0; i < ps.size(); ++i) d.pieces.push_back(readPiece(ps[i], rp.at(i), i));
  return d;
}

// ---- Looks ----

void applyLook(ShapeRenderer& sr, PieceKind kind) {
  switch (kind) {
    case PieceKind::Glass:
    case PieceKind::Hinged:
      // Translucent cool blue over the glass texture.
      sr.fill = {0.62f, 0.82f, 0.96f, 0.42f};
      sr.outline = {0.36f, 0.58f, 0.8f, 0.95f};
      sr.outlineWidth = 0.03f;
      sr.texture = "Glass";
      // Glass takes order 2, the other kinds 1 and the hinge mark in buildPieces 3; a change here
      // has to keep the three ranks apart.
      sr.order = 2;
      break;
    case PieceKind::Solid:
      // Warm card, inked edge.
      sr.fill = {0.93f, 0.84f, 0.68f, 1.0f};
      sr.outline = {0.17f, 0.12f, 0.08f, 1.0f};
      sr.outlineWidth = 0.04f;
      sr.texture = "Solid";
      sr.order = 1;
      break;
    case PieceKind::Loose:
      sr.fill = {0.86f, 0.66f, 0.44f, 1.0f};
      sr.outline = {0.17f, 0.12f, 0.08f, 1.0f};
      sr.outlineWidth = 0.04f;
      sr.texture = "Solid";
      sr.order = 1;
      break;
    case PieceKind::Engine:
      // Steel grey: the parts that move with the engine.
      sr.fill = {0.6f, 0.63f, 0.68f, 1.0f};
      sr.outline = {0.14f, 0.15f, 0.18f, 1.0f};
      sr.outlineWidth = 0.04f;
      sr.texture = "Solid";
      sr.order = 1;
      break;
  }
}

// buildPieces looks these names up with layerIndex, so they must match the engine's layer names.
// Hinged panes count as glass, and the hinge mark uses the same layer.
const char* layerOf(PieceKind k) {
  switch (k) {
    case PieceKind::Glass:
    case PieceKind::Hinged:
      return "Glass";
    case PieceKind::Engine:
      return "Engine";
    case PieceKind::Solid:
    case PieceKind::Loose:
      return "Pieces";
  }
  return "Pieces";
}

}  // namespace

// ---- Reading ----

std::optional<LevelData> parseLevel(const std::string& text, const std::string& source,
                                    int expectedLevel, std::string* error) {
  const std::optional<json> parsed = parseJsonText(text, source, error);
  if (!parsed) return std::nullopt;
  // A Fail from any depth of the reading ends up here. The half-filled LevelData is local to
  // readLevel and is lost with the throw, so no caller sees part of a level.
  try {
    return readLevel(*parsed, expectedLevel);
  } catch (const Fail& f) {
    if (error)
      *error = source + ": " + printableText((f.where.empty() ? "" : f.where + ": ") + f.what);
  } catch (const json::exception& e) {
    // Covers errors the JSON library throws itself; these carry its own message and no field path.
    if (error) *error = source + ": " + e.what();
  }
  return std::nullopt;
}

std::optional<LevelData> loadLevelFile(const std::filesystem::path& file, int expectedLevel,
                                       std::string* error) {
  std::string text;
  if (readTextFile(file, kMaxContentBytes, text, error) != ReadResult::Ok) return std::nullopt;
  return parseLevel(text, file.string(), expectedLevel, error);
}

std::filesystem::path levelFilePath(int level) {
  char name[32];
  // %02d pads to at least two digits: 3 gives level_03.json and 61 gives level_61.json. The number
  // is not checked against kLastLevelNumber.
  std::snprintf(name, sizeof name, "level_%02d.json", level);
  return assetDir() / "levels" / name;
}

// ---- Building ----

std::vector<Vec2> pieceOutline(const LevelPiece& p) {
  // The outline is centred on the piece's position and runs counter-clockwise for boxes and
  // polygons. A box of size 2 by 1 gives (-1, -0.5), (1, -0.5), (1, 0.5), (-1, 0.5).
  switch (p.shape) {
    case PieceShape::Box: {
      const Vec2 h = p.size * 0.5f;
      return {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    }
    case PieceShape::Polygon: {
      std::vector<Vec2> pts = p.points;
      // Counter-clockwise, as the fracture's clipping expects.
      if (signedArea(pts) < 0.0f) std::reverse(pts.begin(), pts.end());
      return pts;
    }
    case PieceShape::Circle:
      return circleOutline(p.radius);
  }
  return {};
}

std::vector<Vec2> pieceOutlineInWorld(const LevelPiece& p) {
  std::vector<Vec2> pts = pieceOutline(p);
  // Turned about its own origin first, then shifted. For a piece at (5, 0) turned by 180 degrees,
  // the point (1, 0) becomes (-1, 0) and lands at (4, 0); shifting first would swing it round the
  // world's origin to (-6, 0).
  for (Vec2& v : pts) v = p.position + rotate(v, p.rotation);
  return pts;
}

// The returned list has one entry for each piece, so an index in it matches the index in
// level.pieces. Hinge marks are made along the way but are not in the list.
std::vector<GameObject*> buildPieces(Engine& engine, GameObject& element, const LevelData& level) {
  std::vector<GameObject*> made;
  for (const LevelPiece& p : level.pieces) {
    GameObject& o = engine.createObject(p.name, &element);
    // Built while hidden, so that every setting is in place when the body, the
    // shapes and the pin are made.
    o.setActive(false);
    o.tag = p.tag;
    o.setLayer(engine.layerIndex(layerOf(p.kind)));
    // The place is relative to the element, while pieceOutlineInWorld applies only the piece's own
    // place and rotation. The two agree as long as the element sits unturned and unscaled at the
    // origin.
    o.setLocalPosition(p.position);
    o.setLocalRotation(p.rotation);

    auto& rb = o.addComponent<RigidBody>();
    rb.setBodyType(p.body);
    if (p.mass > 0.0f) rb.setMass(p.mass);
    // A hinged pane hangs still until something damages it.
    if (p.kind == PieceKind::Hinged) rb.setConstraints(true, true, true);

    // Worked out once and shared by the collider, the look and the breakable part, so that what is
    // hit, drawn and broken has the same edge.
    const std::vector<Vec2> outline = pieceOutline(p);
    // A breakable box or circle gets a polygon collider as well, matching the outline given to
    // BreakablePiece below. The simpler box and circle colliders are for pieces that cannot break.
    Collider* collider = nullptr;
    if (p.breakable || p.shape == PieceShape::Polygon) {
      // A level piece is never a stroke, whatever its outline looks like.
      collider = &o.addComponent<PolygonCollider>(outline, physics::PathForm::Outline);
    } else if (p.shape == PieceShape::Box) {
      collider = &o.addComponent<BoxCollider>(p.size);
    } else {
      collider = &o.addComponent<CircleCollider>(p.radius);
    }
    collider->setMaterial(p.material);
    collider->setDensity(p.density);

    auto& look = o.addComponent<ShapeRenderer>();
    applyLook(look, p.kind);
    // A breakable circle is drawn as the same polygon it collides with; only an unbreakable one is
    // drawn from its radius.
    if (p.shape == PieceShape::Circle && !p.breakable) {
      look.radius = p.radius;
    } else {
      look.polygon = outline;
    }

    if (p.breakable) o.addComponent<BreakablePiece>().setOutline(outline);
    if (p.kind == PieceKind::Hinged) {
      o.addComponent<GlassHinge>();
      if (p.pin) {
        auto& pin = o.addComponent<TargetJoint>();
        pin.damping = 1.0f;
        pin.setTarget(*p.pin);
        // The hinge shows where the pane will swing.
        GameObject& mark = engine.createObject(p.name + "Hinge", &element);
        // The mark is a child of the element and not of the pane, so it stays at the pin while the
        // pane swings.
        mark.setLayer(engine.layerIndex("Glass"));
        mark.setLocalPosition(*p.pin);
        auto& sprite = mark.addComponent<SpriteRenderer>("Hinge", Vec2{0.26f, 0.26f});
        sprite.order = 3;
      }
    }
    if (p.kind == PieceKind::Engine) {
      // The cylinder sets the speed before the animator moves the part in a frame.
      o.addComponent<EngineCylinder>();
      auto& anim = o.addComponent<Animator>();
      anim.loop = p.loop;
      anim.pingPong = p.pingPong;
      // Stands still until a speed is set. The keyframes added next are absolute: a piece at (2,
      // 1) with a move of (0, 3) gets a key at (2, 4), and the turn is added to its rotation in
      // the same way.
      anim.speed = 0.0f;
      for (const PieceKeyframe& k : p.keyframes)
        anim.keyframes.push_back({k.time, p.position + k.move, p.rotation + k.turn});
    }
    o.setActive(true);
    made.push_back(&o);
  }
  return made;
}

}  // namespace wick
