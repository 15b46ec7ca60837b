/*
 * Reads the game's settings from JSON text into a plain struct, writes them back, and shares one
 * copy through the engine. At start-up installSettings fills that copy from the save directory and
 * remembers the path; gameSettings then hands out a reference to it, and saveGameSettings writes
 * it to the same path. Reading never stops at a bad field: it keeps a usable value, goes on, and
 * reports just the first problem.
 */
#include "platform/services/settings.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/engine/engine.h"
#include "platform/engine/text_file.h"
#include "platform/store/browser_storage.h"

namespace wick {

namespace {

// An empty file path means the settings came from no file, and saveGameSettings then writes
// nothing.
struct SettingsService {
  Settings values;
  std::filesystem::path file;
};

}  // namespace

Settings Settings::load(const std::filesystem::path& file, std::string* error) {
  Settings s;
  std::string text;
  std::string why;
  const ReadResult read = readTextFile(file, kMaxSettingsBytes, text, &why);
  if (read == ReadResult::Missing) return s;
  if (read != ReadResult::Ok) {
    // The error string must come in empty: text already in it is kept and this problem goes
    // unreported.
    if (error && error->empty()) *error = why + "; using the default settings";
    return s;
  }
  return fromText(text, file.string(), error);
}

Settings Settings::fromText(const std::string& text, const std::string& source,
                            std::string* error) {
  Settings s;
  std::string why;
  const std::optional<nlohmann::json> parsed = parseJsonText(text, source, &why);
  auto bad = [&](const std::string& what) {
    if (error && error->empty()) *error = source + ": " + what;
  };
  if (!parsed) {
    if (error && error->empty()) *error = why + "; using the default settings";
    return s;
  }
  const nlohmann::json& j = *parsed;
  if (!j.is_object()) {
    bad("is not a JSON object; using the default settings");
    return s;
  }
  if (j.contains("volume")) {
    // The finite check matters because clamp would let a NaN through. Numbers out of range are
    // pulled in without an error: 1.7 becomes 1.0 and -3 becomes 0.0.
    if (j["volume"].is_number() && std::isfinite(j["volume"].get<double>())) {
      s.volume = static_cast<float>(std::clamp(j["volume"].get<double>(), 0.0, 1.0));
    } else {
      bad("field volume must be a number 0..1");
    }
  }
  // An absent key is no error and leaves the default, so files that lack a newer field still load.
  auto readBool = [&](const char* key, bool& out) {
    if (!j.contains(key)) return;
    if (j[key].is_boolean()) {
      out = j[key].get<bool>();
    } else {
      bad(std::string("field ") + key + " must be true or false");
    }
  };
  auto readString = [&](const char* key, std::string& out) {
    if (!j.contains(key)) return;
    if (j[key].is_string()) {
      out = j[key].get<std::string>();
    } else {
      bad(std::string("field ") + key + " must be a string");
    }
  };
  readBool("muted", s.muted);
  readString("socialPage", s.socialPage);
  readString("adGameId", s.adGameId);
  readBool("adTestMode", s.adTestMode);
  readBool("signInAvailable", s.signInAvailable);
  readBool("adsEnabled", s.adsEnabled);
  readString("cloudBackend", s.cloudBackend);
  if (s.cloudBackend != "directory" && s.cloudBackend != "webdav") {
    bad("field cloudBackend must be \"directory\" or \"webdav\"");
    s.cloudBackend = "directory";
  }
  readString("cloudDir", s.cloudDir);
  readString("cloudUrl", s.cloudUrl);
  readString("cloudCredentials", s.cloudCredentials);
  readString("cloudCaFile", s.cloudCaFile);
  readString("language", s.language);
  // Up to eight lower-case ASCII letters pass, and so does the empty text. "de" is kept, while
  // "DE" and "pt_BR" are cleared, which means following the user's locale.
  if (s.language.size() > 8 ||
      s.language.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) {
    bad("field language must be a language code such as \"de\", or empty");
    s.language.clear();
  }
  return s;
}

bool Settings::save(const std::filesystem::path& file, std::string* error) const {
  // The object is built from the fields alone, so keys in the old file that Settings does not know
  // are dropped by a save.
  nlohmann::ordered_json j;
  j["volume"] = volume;
  j["muted"] = muted;
  j["socialPage"] = socialPage;
  j["adGameId"] = adGameId;
  j["adTestMode"] = adTestMode;
  j["signInAvailable"] = signInAvailable;
  j["adsEnabled"] = adsEnabled;
  j["cloudBackend"] = cloudBackend;
  j["cloudDir"] = cloudDir;
  j["cloudUrl"] = cloudUrl;
  j["cloudCredentials"] = cloudCredentials;
  j["cloudCaFile"] = cloudCaFile;
  j["language"] = language;
  const std::filesystem::path tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump(2) << "\n";
    // Buffered text may fail only when it is flushed, so the stream is tested afterwards. The
    // enclosing block closes the file before the rename.
    out.flush();
    if (!out) {
      if (error) *error = tmp.string() + ": cannot be written";
      out.close();
      std::error_code ignored;
      std::filesystem::remove(tmp, ignored);  // a full disk leaves no half file behind
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    if (error) *error = file.string() + ": " + ec.message();
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    return false;
  }
  // Runs only once the rename has succeeded, so the flush covers the finished file.
  persistBrowserStorage();
  return true;
}

// Needs a current engine. Without an installed service it provides one with default values and no
// path, so later calls share the same copy.
static SettingsService& service() {
  Engine* e = Engine::current();
  if (auto* s = e->service<SettingsService>()) return *s;
  auto s = std::make_shared<SettingsService>();
  e->provide<SettingsService>(s);
  return *s;
}

Settings& gameSettings() {
  return service().values;
}

void saveGameSettings() {
  SettingsService& s = service();
  if (s.file.empty()) return;
  std::string error;
  if (!s.values.save(s.file, &error)) Engine::current()->log().warn(error);
}

// The path is kept even when loading fails, so a later save writes the values in use over that
// file.
void installSettings(Engine& engine, const std::filesystem::path& saveDir) {
  auto s = std::make_shared<SettingsService>();
  s->file = saveDir / "settings.json";
  std::string error;
  s->values = Settings::load(s->file, &error);
  if (!error.empty()) engine.log().warn(error);
  engine.provide<SettingsService>(s);
}

}  // namespace wick
