/*
 * Turns term names into text in the player's language and numbers into grouped digits. A language
 * file passes through readFile and readText into a Table; load keeps the English one as the
 * fallback, and setLanguage puts a second one in front of it, which translate searches first. For
 * right-to-left languages display sends the result through turnForDisplay, which reorders it for a
 * renderer that draws from left to right. The locale helpers read the environment for a language
 * and a digit separator. localization() joins these on first use and leaves the table with the
 * engine.
 */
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
#include "platform/services/settings.h"

namespace wick {

// ---- Table ----

bool Localization::readFile(const std::filesystem::path& file, Table& terms, std::string& name,
                            bool& rightToLeft, std::string& separator,
                            const std::function<void(const std::string&)>& warn) {
  std::string text;
  std::string error;
  if (readTextFile(file, kMaxContentBytes, text, &error) != ReadResult::Ok) {
    warn(error);
    return false;
  }
  return readText(text, file.string(), terms, name, rightToLeft, separator, warn);
}

// The outputs are filled while the fields are read, so a false return can leave name, direction
// and separator already changed; setLanguage therefore passes locals. A name that is absent or not
// a text keeps what the caller put there, while direction and separator are reset. Entries are
// added to terms without clearing it.
bool Localization::readText(const std::string& text, const std::string& source, Table& terms,
                            std::string& name, bool& rightToLeft, std::string& separator,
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
  rightToLeft = false;
  if (j.contains("direction")) {
    if (j["direction"] == "rtl" || j["direction"] == "ltr") {
      rightToLeft = j["direction"] == "rtl";
    } else {
      warn(source + ": field direction must be \"ltr\" or \"rtl\"");
    }
  }
  separator.clear();
  if (j.contains("groupSeparator")) {
    const auto& g = j["groupSeparator"];
    if (g.is_string() && !g.get<std::string>().empty() && g.get<std::string>().size() <= 4) {
      separator = g.get<std::string>();
    } else {
      warn(source + ": field groupSeparator must be a short text");
    }
  }
  if (!j.contains("terms") || !j["terms"].is_object()) {
    warn(source + ": field terms must be an object of texts");
    return false;
  }
  for (const auto& [term, value] : j["terms"].items()) {
    if (value.is_string()) {
      // An empty text is stored like any other, so translate returns it as a blank and does not
      // turn to English.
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
  l.warn_ = warn;
  std::string name = "English";
  bool rtl = false;
  std::string separator;
  readFile(dir / (std::string(kFallbackLanguage) + ".json"), l.fallback_, name, rtl, separator,
           warn);
  l.fallbackSeparator_ = separator;
  // English is in use until setLanguage succeeds, so its separator goes into both fields; the
  // fallback copy lets a later switch back restore it without reading the file.
  l.languageSeparator_ = separator;
  l.languageName_ = name;
  if (!language.empty() && language != kFallbackLanguage) l.setLanguage(language, warn);
  return l;
}

bool Localization::setLanguage(const std::string& language,
                               const std::function<void(const std::string&)>& warn) {
  if (language == kFallbackLanguage) {
    // With current_ empty each lookup goes straight to fallback_, which stays loaded, so the way
    // back to English needs no file.
    current_.clear();
    language_ = kFallbackLanguage;
    languageName_ = "English";
    rightToLeft_ = false;
    languageSeparator_ = fallbackSeparator_;
    reportedMissing_.clear();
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
  bool rtl = false;
  std::string separator;
  // Everything is read into locals first, so a bad file leaves the language in use untouched.
  if (!readFile(file, terms, name, rtl, separator, warn)) return false;
  languageSeparator_ = separator;
  current_ = std::move(terms);
  language_ = language;
  languageName_ = name;
  rightToLeft_ = rtl;
  reportedMissing_.clear();
  ++revision_;
  return true;
}

std::string Localization::translate(const std::string& term) const {
  if (auto it = current_.find(term); it != current_.end()) return it->second;
  const bool english = language_ == kFallbackLanguage;
  const auto it = fallback_.find(term);
  // In English a term found in fallback_ is normal and gives no line; in another language,
  // reaching this point already means its file lacks the term. insert yields true only the first
  // time, which keeps a text looked up again and again from filling the log.
  if ((!english || it == fallback_.end()) && warn_ && reportedMissing_.insert(term).second) {
    warn_(it == fallback_.end() ? "localization: term " + term + " is in no language file"
                                : "localization: term " + term + " is missing in " + language_ +
                                      ".json; shown in English");
  }
  return it != fallback_.end() ? it->second : term;
}

std::string Localization::display(const std::string& term) const {
  std::string text = translate(term);
  return rightToLeft_ && hasRightToLeft(text) ? turnForDisplay(text) : text;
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

// ---- Right-to-left text ----

namespace {

// The code points of a UTF-8 text, each with its bytes; broken bytes stay single.
std::vector<std::string> codePoints(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length: 0xC3 shifted right by 5 is 6, so two bytes; 0xE2 shifted by
    // 4 is 0xE, so three. A continuation byte met on its own matches no pattern and counts as one.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) n = 1;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Expects one non-empty piece from codePoints. For the bytes D7 90 it takes 0x17 and 0x10, and
// (0x17 << 6) | 0x10 gives 0x5D0, the Hebrew letter alef.
uint32_t codeOf(const std::string& cp) {
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(cp[i])); };
  switch (cp.size()) {
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default:
      return b(0);
  }
}

bool isRightToLeft(uint32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

// Digits and Latin letters: they keep their own order inside a right-to-left line.
bool isLeftToRight(uint32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0x00C0 && c <= 0x024F);
}

// Separators that stay inside a left-to-right run when it goes on after them.
bool joinsRun(uint32_t c) {
  return c == ',' || c == '.' || c == ':' || c == '/' || c == '-' || c == '+' || c == '%';
}

std::string mirrored(const std::string& cp) {
  if (cp.size() != 1) return cp;
  switch (cp[0]) {
    case '(':
      return ")";
    case ')':
      return "(";
    case '[':
      return "]";
    case ']':
      return "[";
    case '<':
      return ">";
    case '>':
      return "<";
    case '{':
      return "}";
    case '}':
      return "{";
    default:
      return cp;
  }
}

}  // namespace

bool hasRightToLeft(const std::string& utf8) {
  for (const std::string& cp : codePoints(utf8)) {
    if (isRightToLeft(codeOf(cp))) return true;
  }
  return false;
}

std::string turnForDisplay(const std::string& utf8) {
  const std::vector<std::string> cps = codePoints(utf8);
  std::vector<std::string> units;  // in reading order; each drawn as it is
  for (size_t i = 0; i < cps.size();) {
    // A character outside a run is a unit of its own, so the reversal below moves it alone.
    // Brackets must change shape with it: in a Hebrew text set in parentheses the closing one is
    // drawn first and so has to open.
    if (!isLeftToRight(codeOf(cps[i]))) {
      units.push_back(mirrored(cps[i]));
      ++i;
      continue;
    }
    std::string run = cps[i++];
    while (i < cps.size()) {
      const uint32_t c = codeOf(cps[i]);
      if (isLeftToRight(c)) {
        run += cps[i++];
      } else if (joinsRun(c) && i + 1 < cps.size() && isLeftToRight(codeOf(cps[i + 1]))) {
        // "2,000" grows from "2" to "2,0", "2,00" and "2,000" and stays one unit. In "5." nothing
        // follows the dot, so it becomes its own unit and ends up left of the 5.
        run += cps[i] + cps[i + 1];
        i += 2;
      } else {
        break;
      }
    }
    units.push_back(run);
  }
  std::string out;
  out.reserve(utf8.size());
  for (auto it = units.rbegin(); it != units.rend(); ++it) out += *it;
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
  // Loads the number category alone and leaves the locale of the process as it was; newlocale
  // returns null when the name is not installed, which get() passes on.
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
  // Only the first variable that is set counts: LC_ALL=C gives English even when LANG names
  // German.
  const std::string lang = languageOfLocale(firstSet({"LC_ALL", "LC_MESSAGES", "LANG"}));
  return lang.empty() ? std::string(Localization::kFallbackLanguage) : lang;
}

std::string groupSeparatorOfLocale(const std::string& localeName) {
  if (localeName.empty()) return ",";
  // Ask for the UTF-8 form of the culture, whatever encoding the name gives, so
  // that the separator can be drawn by the text renderer.
  const std::string base = localeName.substr(0, localeName.find_first_of(".@"));
  // "de_DE@euro" is opened as "de_DE.UTF-8"; a system without that form gets the comma.
  LocaleHandle loc(base + ".UTF-8");
  if (!loc.get()) return ",";
  const char* sep = nl_langinfo_l(THOUSEP, loc.get());
  if (!sep || !*sep) return ",";
  // sep points into data of the locale object; the returned string copies it before loc is
  // destroyed.
  return sep;
}

std::string userGroupSeparator() {
  return groupSeparatorOfLocale(firstSet({"LC_ALL", "LC_NUMERIC", "LANG"}));
}

std::string formatGrouped(int64_t value, const std::string& separator) {
  if (value == 0) return {};
  const bool negative = value < 0;
  // Subtracting in unsigned arithmetic also covers the lowest int64_t, whose positive counterpart
  // does not fit the signed type.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string out = negative ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in when the digits still to come are a multiple of three: in 1234567 before
    // the 2 (six left) and before the 5 (three left). The test i > 0 keeps 123456 from starting
    // with one.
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

// Needs a running engine. The table is made once, so the settings must be installed before the
// first call; a later change of language goes through setLanguage. The warn callback holds the
// engine's raw pointer, so the table must not be used after the engine is gone.
Localization& localization() {
  Engine* e = Engine::current();
  if (auto* l = e->service<Localization>()) return *l;
  const std::string& chosen = gameSettings().language;
  auto l = std::make_shared<Localization>(
      Localization::load(languageDir(), chosen.empty() ? userLanguage() : chosen,
                         [e](const std::string& line) { e->log().warn(line); }));
  l->setGroupSeparator(userGroupSeparator());
  e->provide<Localization>(l);
  return *l;
}

}  // namespace wick
