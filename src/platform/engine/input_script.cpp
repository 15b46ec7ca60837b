/*
 * Turns a JSON list of touches, taps and key presses into the input of each frame, and turns live
 * input back into such a list. Text is checked strictly and sorted by frame, then a player walks
 * the events with a cursor and builds one input state per call, so it must be asked for frames in
 * rising order. Touch state carries over between calls, since a script holds only the changes. A
 * recorder does the reverse, noting downs, moves, ups and Escape, and what it saves is in the form
 * the parser reads.
 */
#include "platform/engine/input_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/text_file.h"

namespace wick {

namespace {

using nlohmann::json;

// Small enough that an accepted frame number fits an int, which the cast in parse relies on.
constexpr int64_t kMaxFrame = 100000000;

// Accepts exactly two finite numbers within plus or minus 1e6; on failure out keeps its old value.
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
  // The error pointer may be null, so the text is stored only when the caller gave one; the empty
  // result is what signals failure.
  auto fail = [&](const std::string& what) -> std::optional<InputScript> {
    if (error) *error = source + ": " + what;
    return std::nullopt;
  };
  const std::optional<json> parsed = parseJsonText(text, source, error);
  if (!parsed) return std::nullopt;
  const json& j = *parsed;
  if (!j.is_object()) return fail("the script must be a JSON object");
  // Unknown fields are refused rather than skipped, so a misspelt "evnts" is reported by its own
  // name.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "version" && it.key() != "events") {
      return fail("unknown field \"" + printableText(it.key()) + "\" (version, events)");
    }
  }
  if (!j.contains("version")) return fail("missing \"version\"");
  const json& version = j["version"];
  if (!version.is_number_integer()) return fail("\"version\" must be a whole number");
  // Reads the number by its stored signedness: a huge unsigned value forced into int64_t would
  // wrap to a negative one.
  if (version.is_number_unsigned() ? version.get<uint64_t>() != 1 : version.get<int64_t>() != 1) {
    return fail("unsupported version " + version.dump() + " (this game reads version 1)");
  }
  InputScript s;
  s.version = 1;
  if (!j.contains("events") || !j["events"].is_array()) return fail("missing array \"events\"");
  const json& ev = j["events"];
  for (size_t i = 0; i < ev.size(); ++i) {
    const std::string at = "events[" + std::to_string(i) + "]";
    const json& e = ev[i];
    if (!e.is_object()) return fail(at + " must be an object");
    // Counts the kinds of event in this entry. The checks below let only a count of one through,
    // which is why the last branch can take "key" for granted.
    int kinds = 0;
    for (auto it = e.begin(); it != e.end(); ++it) {
      const std::string& k = it.key();
      if (k == "touch" || k == "tap" || k == "key") {
        ++kinds;
      } else if (k != "frame" && k != "world" && k != "screen") {
        return fail(at + ": unknown field \"" + printableText(k) +
                    "\" (frame, touch, tap, key, world, screen)");
      }
    }
    if (!e.contains("frame")) return fail(at + ": missing \"frame\"");
    const json& f = e["frame"];
    if (!f.is_number_integer()) {
      return fail(at + ": \"frame\" must be a whole number, not " + printableText(f.dump()));
    }
    // The same split by signedness as for the version. Frames 0 and 100000000 pass, -1 and
    // 100000001 do not.
    if (f.is_number_unsigned() ? f.get<uint64_t>() > kMaxFrame
                               : (f.get<int64_t>() < 0 || f.get<int64_t>() > kMaxFrame)) {
      return fail(at + ": frame " + f.dump() + " is out of range (0.." + std::to_string(kMaxFrame) +
                  ")");
    }
    ScriptEvent out;
    out.frame = static_cast<int>(f.get<int64_t>());
    if (kinds == 0) return fail(at + ": needs \"touch\", \"tap\" or \"key\"");
    if (kinds > 1) return fail(at + ": holds more than one of \"touch\", \"tap\" and \"key\"");
    const bool hasPlace = e.contains("world") || e.contains("screen");
    if (e.contains("touch")) {
      // The type is tested before the conversion below, because the JSON library throws when a
      // non-string is converted to a string.
      if (!e["touch"].is_string()) return fail(at + ": \"touch\" must be a string");
      const std::string t = e["touch"];
      if (t == "down") {
        out.type = ScriptEvent::Type::TouchDown;
      } else if (t == "move") {
        out.type = ScriptEvent::Type::TouchMove;
      } else if (t == "up") {
        out.type = ScriptEvent::Type::TouchUp;
      } else {
        return fail(at + ": unknown touch \"" + printableText(t) + "\" (down, move or up)");
      }
      if (e.contains("world") && e.contains("screen")) {
        return fail(at + ": a touch has \"world\" or \"screen\", not both");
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
      if (!e["tap"].is_string() || e["tap"].get<std::string>().empty() ||
          e["tap"].get<std::string>().size() > 200) {
        return fail(at + ": \"tap\" must name an object");
      }
      if (hasPlace) return fail(at + ": a tap takes no position (it aims at its object)");
      out.type = ScriptEvent::Type::Tap;
      out.target = e["tap"];
    } else {
      if (!e["key"].is_string()) return fail(at + ": \"key\" must be a string");
      const std::string k = e["key"];
      if (k != "escape") return fail(at + ": unknown key \"" + printableText(k) + "\" (escape)");
      if (hasPlace) return fail(at + ": a key takes no position");
      out.type = ScriptEvent::Type::Key;
      out.key = Key::Escape;
    }
    s.events.push_back(out);
  }
  // Playback and lastFrame need events in frame order. The sort is stable so that events of one
  // frame keep their written order: down at 5, up at 5, key at 3 becomes key, down, up.
  std::stable_sort(s.events.begin(), s.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return s;
}

std::optional<InputScript> InputScript::load(const std::filesystem::path& file,
                                             std::string* error) {
  std::string text;
  if (readTextFile(file, kMaxScriptBytes, text, error) != ReadResult::Ok) return std::nullopt;
  return parse(text, file.string(), error);
}

// Writes the format that parse accepts, one event per line.
std::string InputScript::toJson() const {
  std::ostringstream out;
  out << "{\"version\": " << version << ", \"events\": [";
  bool first = true;
  auto num = [](float v) {
    // Nine significant digits read back as the very same float.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return std::string(buf);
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
        // Dumping through the JSON library adds the quotes and escapes special characters in the
        // name.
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

// Relies on the events being in frame order; -1 marks an empty script, as 0 is a valid frame.
int InputScript::lastFrame() const {
  return events.empty() ? -1 : events.back().frame;
}

InputScript InputScript::shifted(int frames, Vec2 offset) const {
  InputScript s = *this;
  for (auto& e : s.events) {
    // Frames stop at 0: shifted by -10, frames 4 and 25 become 0 and 15. Adding one amount and
    // clamping cannot reorder the events, so no new sort is needed.
    e.frame = std::max(0, e.frame + frames);
    if (e.type == ScriptEvent::Type::TouchDown || e.type == ScriptEvent::Type::TouchMove ||
        e.type == ScriptEvent::Type::TouchUp) {
      // Only world positions take the offset; screen touches, taps and keys move in time alone.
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
    // An enabled widget wins at once, even after a collider was found; the first collider point is
    // just the fallback.
    if (widget) return p;
    if (!colliderPoint) colliderPoint = p;
  }
  return colliderPoint;
}

InputState ScriptPlayer::inputFor(int frame, Engine& engine, std::string* error) {
  InputState in;
  Touch& t = in.touch;
  // Second half of a tap begun in the previous call. It runs before new events are read, so held_
  // is already clear and a down in this same frame counts as a new touch.
  if (tapUpPending_) {
    tapUpPending_ = false;
    t.ended = true;
    t.held = true;
    t.screen = tapScreen_;
    held_ = false;
    screen_ = tapScreen_;
  }
  // Using <= also delivers events of frames that were never asked for: if the calls go from 2 to
  // 4, events of frame 3 arrive with frame 4.
  while (next_ < script_.events.size() && script_.events[next_].frame <= frame) {
    const ScriptEvent& e = script_.events[next_++];
    // World points are converted when played, so they follow the camera as it stands on that
    // frame.
    const Vec2 screen = e.worldSpace ? engine.camera().worldToScreen(e.position) : e.position;
    switch (e.type) {
      case ScriptEvent::Type::TouchDown:
        // A down while already held only moves the touch; began is not raised twice.
        if (!held_) t.began = true;
        held_ = true;
        screen_ = screen;
        break;
      case ScriptEvent::Type::TouchMove:
        screen_ = screen;
        break;
      case ScriptEvent::Type::TouchUp:
        // An up with no down before it lifts nothing: the frame has no touch.
        if (!held_) break;
        t.ended = true;
        screen_ = screen;
        // A touch still counts as held on the frame it ends, so this is set here, as held_ is
        // cleared before the final check.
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
          // The cursor has already passed this tap, so it is not tried again; later events of the
          // frame wait for the next call.
          return in;
        }
        t.began = true;
        held_ = true;
        screen_ = *p;
        tapScreen_ = *p;
        // A tap is down in this call and up in the next, at the same point, even if the object
        // moves in between.
        tapUpPending_ = true;
        break;
      }
      case ScriptEvent::Type::Key:
        // The state is built afresh in each call, so a scripted key lasts a single frame.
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

void InputRecorder::record(int frame, const InputState& in, const Camera&) {
  // The screen position is what the game used; it is kept bit for bit, so that a
  // replay of the record feeds the game the very same touches.
  const Touch& t = in.touch;
  const Vec2 p = t.screen;
  auto add = [&](ScriptEvent::Type type) {
    ScriptEvent e;
    e.frame = frame;
    e.type = type;
    e.worldSpace = false;
    e.position = p;
    script_.events.push_back(e);
  };
  // Compares bits, not values, so even a change from 0.0 to -0.0 is recorded, while a resting
  // finger adds no events.
  auto moved = [&] { return std::memcmp(&p, &last_, sizeof p) != 0; };
  if (t.began) {
    add(ScriptEvent::Type::TouchDown);
    held_ = true;
    last_ = p;
  } else if (held_ && t.held && !t.ended && moved()) {
    add(ScriptEvent::Type::TouchMove);
    last_ = p;
  }
  // Tested apart from the down, so a touch that begins and ends within one frame yields both
  // events, down first. An up without a recorded down is dropped.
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
  // Flushing pushes buffered data out now, so that a failed write shows in the check below instead
  // of passing unseen when the stream closes.
  out.flush();
  if (!out) {
    if (error) *error = file.string() + ": write failed";
    return false;
  }
  return true;
}

}  // namespace wick
