#include "platform/services/localization.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/asset_dir.h"
#include "platform/engine/engine.h"
#include "platform/engine/text_file.h"

namespace wick {

// ---- Table ----

bool Localization::readFile(const std::filesystem::path& file, Table& terms, std::string& name,
                            const std::function<void(const std::string&)>& warn) {
  std::string text;
  std::string error;
  if (readTextFile(file, kMaxContentBytes, text, &error) != ReadResult::Ok) {
    warn(error);
    return false;
  }
  return readText(text, file.string(), terms, name, warn);
}

bool Localization::readText(const std::string& text, const std::string& source, Table& terms,
                            std::string& name,
                            const std::function<void(const std::string&)>& warn) {
  std::string error;
  const std::optional<nlohmann::json> parsed = parseJsonText(text, source, &error);
  if (!parsed) {
    warn(error);
    return false;
  }
  const nlohmann::json& j = *parsed;
  if (!j.is_object()) {
    warn(source + ": is not a JSON object");
    return false;
  }
  if (j.contains("name")) {
    if (j["name"].is_string()) {
      name = j["name"].get<std::string>();
    } else {
      warn(source + ": field name must be a text");
    }
  }
  if (!j.contains("terms") || !j["terms"].is_object()) {
    warn(source + ": field terms must be an object of texts");
    return false;
  }
  for (const auto& [term, value] : j["terms"].items()) {
    if (value.is_string()) {
      terms[term] = value.get<std::string>();
    } else {
      warn(source + ": term " + printableText(term) + " must be a text; left out");
    }
  }
  return true;
}

Localization Localization::load(const std::filesystem::path& dir, const std::string& language,
                                const std::function<void(const std::string&)>& warn) {
  Localization l;
  l.dir_ = dir;
  std::string name = "English";
  readFile(dir / (std::string(kFallbackLanguage) + ".json"), l.fallback_, name, warn);
  l.languageName_ = name;
  if (!language.empty() && language != kFallbackLanguage) l.setLanguage(language, warn);
  return l;
}

bool Localization::setLanguage(const std::string& language,
                               const std::function<void(const std::string&)>& warn) {
  if (language == kFallbackLanguage) {
    current_.clear();
    language_ = kFallbackLanguage;
    languageName_ = "English";
    ++revision_;
    return true;
  }
  // Only plain language codes name a file: nothing else may reach the path.
  if (language.empty() || language.size() > 8 ||
      language.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string::npos) {
    return false;
  }
  const std::filesystem::path file = dir_ / (language + ".json");
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return false;  // not translated: stay as we are
  Table terms;
  std::string name = language;
  if (!readFile(file, terms, name, warn)) return false;
  current_ = std::move(terms);
  language_ = language;
  languageName_ = name;
  ++revision_;
  return true;
}

std::string Localization::translate(const std::string& term) const {
  if (auto it = current_.find(term); it != current_.end()) return it->second;
  if (auto it = fallback_.find(term); it != fallback_.end()) return it->second;
  return term;
}

bool Localization::hasTerm(const std::string& term) const {
  return current_.count(term) > 0 || fallback_.count(term) > 0;
}

std::vector<std::string> Localization::terms() const {
  std::vector<std::string> out;
  out.reserve(fallback_.size());
  for (const auto& [term, text] : fallback_) out.push_back(term);
  return out;
}

// ---- The user's locale ----

namespace {

// The first of these variables that is set and not empty.
std::string firstSet(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (const char* v = std::getenv(n); v && *v) return v;
  }
  return {};
}

// RAII for a POSIX locale object.
class LocaleHandle {
 public:
  explicit LocaleHandle(const std::string& name)
      : loc_(newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(0))) {}
  ~LocaleHandle() {
    if (loc_) freelocale(loc_);
  }
  LocaleHandle(const LocaleHandle&) = delete;
  LocaleHandle& operator=(const LocaleHandle&) = delete;
  locale_t get() const { return loc_; }

 private:
  locale_t loc_;
};

}  // namespace

std::string languageOfLocale(const std::string& localeName) {
  std::string lang = localeName.substr(0, localeName.find_first_of("_.@"));
  for (char& c : lang) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lang == "c" || lang == "posix") return {};
  if (lang.size() < 2 || lang.size() > 3 ||
      lang.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) {
    return {};
  }
  return lang;
}

std::string userLanguage() {
  const std::string lang = languageOfLocale(firstSet({"LC_ALL", "LC_MESSAGES", "LANG"}));
  return lang.empty() ? std::string(Localization::kFallbackLanguage) : lang;
}

std::string groupSeparatorOfLocale(const std::string& localeName) {
  if (localeName.empty()) return ",";
  // Ask for the UTF-8 form of the culture, whatever encoding the name gives, so
  // that the separator can be drawn by the text renderer.
  const std::string base = localeName.substr(0, localeName.find_first_of(".@"));
  LocaleHandle loc(base + ".UTF-8");
  if (!loc.get()) return ",";
  const char* sep = nl_langinfo_l(THOUSEP, loc.get());
  if (!sep || !*sep) return ",";
  return sep;
}

std::string userGroupSeparator() {
  return groupSeparatorOfLocale(firstSet({"LC_ALL", "LC_NUMERIC", "LANG"}));
}

std::string formatGrouped(int64_t value, const std::string& separator) {
  if (value == 0) return {};
  const bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string out = negative ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// ---- The running game's table ----

std::filesystem::path languageDir() {
  if (auto dir = findAssetDir()) return *dir / "lang";
  return executableDir() / "../share/wick/lang";
}

Localization& localization() {
  Engine* e = Engine::current();
  if (auto* l = e->service<Localization>()) return *l;
  auto l = std::make_shared<Localization>(Localization::load(
      languageDir(), userLanguage(), [e](const std::string& line) { e->log().warn(line); }));
  l->setGroupSeparator(userGroupSeparator());
  e->provide<Localization>(l);
  return *l;
}

}  // namespace wick
