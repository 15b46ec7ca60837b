#include "platform/engine/input_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace wick {

namespace {

using nlohmann::json;

bool readPoint(const json& v, Vec2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  const double x = v[0].get<double>();
  const double y = v[1].get<double>();
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
    return false;
  out = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, const std::string& source,
                                              std::string* error) {
  auto fail = [&](const std::string& what) -> std::optional<InputScript> {
    if (error) *error = source + ": " + what;
    return std::nullopt;
  };
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    return fail("not valid JSON at byte " + std::to_string(e.byte) + "");
  }
  if (!j.is_object()) return fail("the script must be a JSON object");
  if (!j.contains("version") || !j["version"].is_number_integer())
    return fail("missing integer \"version\"");
  InputScript s;
  s.version = j["version"].get<int>();
  if (s.version < 1) return fail("unsupported version " + std::to_string(s.version));
  if (!j.contains("events") || !j["events"].is_array()) return fail("missing array \"events\"");
  const json& ev = j["events"];
  for (size_t i = 0; i < ev.size(); ++i) {
    const std::string at = "events[" + std::to_string(i) + "]";
    const json& e = ev[i];
    if (!e.is_object()) return fail(at + " must be an object");
    if (!e.contains("frame") || !e["frame"].is_number_integer())
      return fail(at + ": missing integer \"frame\"");
    const auto frame = e["frame"].get<int64_t>();
    if (frame < 0 || frame > 100000000) return fail(at + ": frame out of range");
    ScriptEvent out;
    out.frame = static_cast<int>(frame);
    if (e.contains("touch")) {
      if (!e["touch"].is_string()) return fail(at + ": \"touch\" must be a string");
      const std::string t = e["touch"];
      if (t == "down") {
        out.type = ScriptEvent::Type::TouchDown;
      } else if (t == "move") {
        out.type = ScriptEvent::Type::TouchMove;
      } else if (t == "up") {
        out.type = ScriptEvent::Type::TouchUp;
      } else {
        return fail(at + ": unknown touch \"" + t + "\" (down, move or up)");
      }
      if (e.contains("world")) {
        if (!readPoint(e["world"], out.position)) return fail(at + ": \"world\" must be [x, y]");
        out.worldSpace = true;
      } else if (e.contains("screen")) {
        if (!readPoint(e["screen"], out.position)) return fail(at + ": \"screen\" must be [x, y]");
        out.worldSpace = false;
      } else {
        return fail(at + ": a touch needs \"world\" or \"screen\"");
      }
    } else if (e.contains("tap")) {
      if (!e["tap"].is_string() || e["tap"].get<std::string>().empty()) {
        return fail(at + ": \"tap\" must name an object");
      }
      out.type = ScriptEvent::Type::Tap;
      out.target = e["tap"];
    } else if (e.contains("key")) {
      if (!e["key"].is_string()) return fail(at + ": \"key\" must be a string");
      const std::string k = e["key"];
      if (k != "escape") return fail(at + ": unknown key \"" + k + "\" (escape)");
      out.type = ScriptEvent::Type::Key;
      out.key = Key::Escape;
    } else {
      return fail(at + ": needs \"touch\", \"tap\" or \"key\"");
    }
    s.events.push_back(out);
  }
  std::stable_sort(s.events.begin(), s.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return s;
}

std::optional<InputScript> InputScript::load(const std::filesystem::path& file,
                                             std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), file.string(), error);
}

std::string InputScript::toJson() const {
  std::ostringstream out;
  out << "{\"version\": " << version << ", \"events\": [";
  bool first = true;
  auto num = [](float v) {
    // Short, exact enough for positions (1/10000 of a unit).
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(4);
    s << v;
    std::string t = s.str();
    while (t.size() > 1 && t.back() == '0' && t[t.size() - 2] != '.') t.pop_back();
    return t;
  };
  for (const auto& e : events) {
    out << (first ? "\n  " : ",\n  ");
    first = false;
    out << "{\"frame\": " << e.frame << ", ";
    switch (e.type) {
      case ScriptEvent::Type::TouchDown:
      case ScriptEvent::Type::TouchMove:
      case ScriptEvent::Type::TouchUp: {
        const char* t = e.type == ScriptEvent::Type::TouchDown   ? "down"
                        : e.type == ScriptEvent::Type::TouchMove ? "move"
                                                                 : "up";
        out << "\"touch\": \"" << t << "\", \"" << (e.worldSpace ? "world" : "screen") << "\": ["
            << num(e.position.x) << ", " << num(e.position.y) << "]}";
        break;
      }
      case ScriptEvent::Type::Tap:
        out << "\"tap\": " << json(e.target).dump() << "}";
        break;
      case ScriptEvent::Type::Key:
        out << "\"key\": \"escape\"}";
        break;
    }
  }
  out << "\n]}\n";
  return out.str();
}

int InputScript::lastFrame() const {
  return events.empty() ? -1 : events.back().frame;
}

InputScript InputScript::shifted(int frames, Vec2 offset) const {
  InputScript s = *this;
  for (auto& e : s.events) {
    e.frame = std::max(0, e.frame + frames);
    if (e.type == ScriptEvent::Type::TouchDown || e.type == ScriptEvent::Type::TouchMove ||
        e.type == ScriptEvent::Type::TouchUp) {
      if (e.worldSpace) e.position += offset;
    }
  }
  return s;
}

// ---- ScriptPlayer ----

std::optional<Vec2> tapPointOf(Engine& engine, const std::string& name) {
  GameObject* o = engine.find(name);
  if (!o) return std::nullopt;
  std::optional<Vec2> colliderPoint;
  for (const auto& c : o->components()) {
    Vec2 p;
    bool widget = false;
    if (!c->enabled() || !c->tapPoint(p, widget)) continue;
    if (widget) return p;
    if (!colliderPoint) colliderPoint = p;
  }
  return colliderPoint;
}

InputState ScriptPlayer::inputFor(int frame, Engine& engine, std::string* error) {
  InputState in;
  Touch& t = in.touch;
  if (tapUpPending_) {
    tapUpPending_ = false;
    t.ended = true;
    t.held = true;
    t.screen = tapScreen_;
    held_ = false;
    screen_ = tapScreen_;
  }
  while (next_ < script_.events.size() && script_.events[next_].frame <= frame) {
    const ScriptEvent& e = script_.events[next_++];
    const Vec2 screen = e.worldSpace ? engine.camera().worldToScreen(e.position) : e.position;
    switch (e.type) {
      case ScriptEvent::Type::TouchDown:
        if (!held_) t.began = true;
        held_ = true;
        screen_ = screen;
        break;
      case ScriptEvent::Type::TouchMove:
        screen_ = screen;
        break;
      case ScriptEvent::Type::TouchUp:
        if (held_) t.ended = true;
        screen_ = screen;
        t.held = true;
        held_ = false;
        break;
      case ScriptEvent::Type::Tap: {
        auto p = tapPointOf(engine, e.target);
        if (!p) {
          if (error) {
            *error = "frame " + std::to_string(frame) + ": nothing to tap on \"" + e.target +
                     "\" (no active widget or collider of that name)";
          }
          return in;
        }
        t.began = true;
        held_ = true;
        screen_ = *p;
        tapScreen_ = *p;
        tapUpPending_ = true;
        break;
      }
      case ScriptEvent::Type::Key:
        in.keyDown[static_cast<size_t>(e.key)] = true;
        in.keyHeld[static_cast<size_t>(e.key)] = true;
        break;
    }
  }
  if (held_) t.held = true;
  t.screen = screen_;
  return in;
}

// ---- InputRecorder ----

void InputRecorder::record(int frame, const InputState& in, const Camera& camera) {
  const Touch& t = in.touch;
  const Vec2 w = camera.screenToWorld(t.screen);
  auto add = [&](ScriptEvent::Type type) {
    ScriptEvent e;
    e.frame = frame;
    e.type = type;
    e.worldSpace = true;
    e.position = w;
    script_.events.push_back(e);
  };
  if (t.began) {
    add(ScriptEvent::Type::TouchDown);
    held_ = true;
    last_ = w;
  } else if (held_ && t.held && !t.ended && (w.x != last_.x || w.y != last_.y)) {
    add(ScriptEvent::Type::TouchMove);
    last_ = w;
  }
  if (t.ended && held_) {
    add(ScriptEvent::Type::TouchUp);
    held_ = false;
  }
  if (in.pressed(Key::Escape)) {
    ScriptEvent e;
    e.frame = frame;
    e.type = ScriptEvent::Type::Key;
    script_.events.push_back(e);
  }
}

bool InputRecorder::save(const std::filesystem::path& file, std::string* error) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    if (error) *error = file.string() + ": cannot be written";
    return false;
  }
  out << script_.toJson();
  out.flush();
  if (!out) {
    if (error) *error = file.string() + ": write failed";
    return false;
  }
  return true;
}

}  // namespace wick
