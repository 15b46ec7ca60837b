/*
 * Converts the cloud record to compact JSON and back, with all the distrust on the way back. The
 * reader works in stages that rely on each other: size, syntax, top-level object, then each
 * member's presence, type, length and values. It fills a local record and returns it only after
 * the last check, so a caller never sees a half-read one. The first fault ends the reading and is
 * the one reported.
 */
#include "state/cloud_record.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace wick {

std::string CloudRecordToJson(const _SingletonCloud& record) {
  // ordered_json keeps the order of insertion; the plain json type would sort the members by name
  // and put LevelCleared before currentLevel.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["currentLevel"] = record.currentLevel;
  // vector<bool> has no reference type nlohmann can take: copy element by element.
  nlohmann::ordered_json cleared = nlohmann::ordered_json::array();
  for (bool b : record.LevelCleared) cleared.push_back(b);
  j["LevelCleared"] = std::move(cleared);
  j["playerMaxScoreRecord"] = record.playerMaxScoreRecord;
  nlohmann::ordered_json tutorial = nlohmann::ordered_json::array();
  for (bool b : record.TutorialOnce) tutorial.push_back(b);
  j["TutorialOnce"] = std::move(tutorial);
  return j.dump();  // no indent: no whitespace at all
}

namespace {

// Returns false so that a bool reader can report and leave in one statement. A null error pointer
// is allowed and drops the message.
bool fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// True when the value can be read as int32_t without loss. A number written with a fraction, even
// 5.0, is parsed as floating point and refused.
bool isInt32(const nlohmann::json& v) {
  // The parser stores non-negative integers as unsigned, and they also count as integers, so this
  // test must come first. Comparing them as uint64_t keeps a value above the int64_t maximum from
  // turning negative and passing the range test below.
  if (v.is_number_unsigned()) {
    return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  }
  if (v.is_number_integer()) {
    const int64_t x = v.get<int64_t>();
    return x >= std::numeric_limits<int32_t>::min() && x <= std::numeric_limits<int32_t>::max();
  }
  return false;
}

// Reads one array of exactly `length` booleans. On a bad element `out` is left partly filled, so
// the caller has to drop the record when this returns false.
bool readBools(const nlohmann::json& j, const char* key, size_t length, std::vector<bool>& out,
               std::string* error) {
  const auto it = j.find(key);
  if (it == j.end()) return fail(error, std::string("member ") + key + " is missing");
  if (!it->is_array()) return fail(error, std::string("member ") + key + " is not an array");
  if (it->size() != length) {
    return fail(error, std::string("member ") + key + " holds " + std::to_string(it->size()) +
                           " elements, not " + std::to_string(length));
  }
  out.assign(length, false);
  for (size_t i = 0; i < length; ++i) {
    const auto& v = (*it)[i];
    // Numbers are not taken as flags: an element 1 or 0 fails here, and get<bool>() below would
    // throw on it.
    if (!v.is_boolean()) {
      return fail(error, std::string("member ") + key + " element " + std::to_string(i) +
                             " is not true or false");
    }
    out[i] = v.get<bool>();
  }
  return true;
}

}  // namespace

std::optional<_SingletonCloud> ReadCloudRecord(std::string_view text, std::string* error) {
  // Measured before parsing, so the work and the memory a stored text can cost are bounded.
  if (text.size() > kCloudTextMaxBytes) {
    fail(error, "the text is " + std::to_string(text.size()) + " bytes, more than the " +
                    std::to_string(kCloudTextMaxBytes) + " a backup can be");
    return std::nullopt;
  }
  // No exceptions: a parse failure comes back as a discarded value. Depth is bounded
  // by the size check (nlohmann recurses once per nesting level).
  const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    fail(error, "the text is not JSON");
    return std::nullopt;
  }
  // A bare array, number or string is valid JSON too, but has no members to look up.
  if (!j.is_object()) {
    fail(error, "the text is not a JSON object");
    return std::nullopt;
  }
  _SingletonCloud r;
  const auto level = j.find("currentLevel");
  if (level == j.end()) {
    fail(error, "member currentLevel is missing");
    return std::nullopt;
  }
  if (!isInt32(*level)) {
    fail(error, "member currentLevel is not a whole number");
    return std::nullopt;
  }
  r.currentLevel = level->get<int32_t>();
  // The conversion above lost nothing, so this sees the stored number itself: 0 and 81 are refused
  // here, 1 and 80 pass.
  if (r.currentLevel < kCloudLevelMin || r.currentLevel > kCloudLevelMax) {
    fail(error, "member currentLevel is " + std::to_string(r.currentLevel) + ", not a level " +
                    std::to_string(kCloudLevelMin) + ".." + std::to_string(kCloudLevelMax));
    return std::nullopt;
  }
  if (!readBools(j, "LevelCleared", kCloudLevelClearedLength, r.LevelCleared, error)) {
    return std::nullopt;
  }
  const auto best = j.find("playerMaxScoreRecord");
  if (best == j.end()) {
    fail(error, "member playerMaxScoreRecord is missing");
    return std::nullopt;
  }
  if (!best->is_array()) {
    fail(error, "member playerMaxScoreRecord is not an array");
    return std::nullopt;
  }
  if (best->size() != kCloudBestScoresLength) {
    fail(error, "member playerMaxScoreRecord holds " + std::to_string(best->size()) +
                    " elements, not " + std::to_string(kCloudBestScoresLength));
    return std::nullopt;
  }
  for (size_t i = 0; i < kCloudBestScoresLength; ++i) {
    const auto& v = (*best)[i];
    // The type test has to stand first: get<int64_t>() throws on a string or an array, and the
    // short circuit keeps it from being reached.
    if (!isInt32(v) || v.get<int64_t>() < 0) {
      fail(error, "member playerMaxScoreRecord element " + std::to_string(i) +
                      " is not a whole number 0 or more");
      return std::nullopt;
    }
    // Writing by index relies on the record's default array having the same 61 entries as the
    // length checked above.
    r.playerMaxScoreRecord[i] = v.get<int32_t>();
  }
  if (!readBools(j, "TutorialOnce", kCloudTutorialLength, r.TutorialOnce, error)) {
    return std::nullopt;
  }
  return r;
}

}  // namespace wick
