#pragma once
// The localization table: the game's texts as terms, translated per language from
// assets/lang/<language>.json, plus the user's number culture (the digit-group
// separator) and the grouped number format the result screen uses.
//
// A language file is one JSON object:
//   {"name": "English", "terms": {"Reward01": "The bronze medal ...", ...}}
// with "direction": "rtl" for a language that reads right to left and
// "groupSeparator": "." for the digit groups of its numbers.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace wick {

class Engine;

class Localization {
 public:
  // The language every other one falls back to; its file must hold every term.
  static constexpr const char* kFallbackLanguage = "en";

  // Reads English and, when different, `language` from `dir`. A missing or bad
  // file is reported through `warn` (file and field named) and left out; a
  // language without a file falls back to English.
  static Localization load(const std::filesystem::path& dir, const std::string& language,
                           const std::function<void(const std::string&)>& warn);

  // Language code in use ("en", "de", ...).
  const std::string& language() const { return language_; }
  // Its name as its file gives it ("English").
  const std::string& languageName() const { return languageName_; }
  // The text of a term in the current language, else in English, else the term
  // itself (so a missing text shows up on screen rather than as a blank).
  std::string translate(const std::string& term) const;
  // The translation as it is drawn: a right-to-left language's text turned into
  // display order (turnForDisplay), numbers and Latin words left as they are.
  std::string display(const std::string& term) const;
  // Whether the current language reads right to left (its file says "direction": "rtl").
  bool rightToLeft() const { return rightToLeft_; }
  // Whether the current language or English has the term.
  bool hasTerm(const std::string& term) const;
  // Terms of the English table, sorted.
  std::vector<std::string> terms() const;
  // Switches to another language read from the same folder; false (and no
  // change) when it has no usable file.
  bool setLanguage(const std::string& language,
                   const std::function<void(const std::string&)>& warn);
  // Changes at each switch of language, so displays can tell when to refresh.
  uint64_t revision() const { return revision_; }

  // Separator of digit groups in numbers: the current language's when its file
  // names one ("groupSeparator"), else the user's number culture's (",").
  const std::string& groupSeparator() const {
    return languageSeparator_.empty() ? groupSeparator_ : languageSeparator_;
  }
  void setGroupSeparator(std::string separator) { groupSeparator_ = std::move(separator); }

 public:
  using Table = std::map<std::string, std::string>;
  // Reads the text of a language file into `terms`, `name`, its direction and its digit
  // group separator; false (with a line to `warn` naming `source`) when it holds no
  // table of terms.
  static bool readText(const std::string& text, const std::string& source, Table& terms,
                       std::string& name, bool& rightToLeft, std::string& separator,
                       const std::function<void(const std::string&)>& warn);

 private:
  static bool readFile(const std::filesystem::path& file, Table& terms, std::string& name,
                       bool& rightToLeft, std::string& separator,
                       const std::function<void(const std::string&)>& warn);
  std::filesystem::path dir_;
  std::string language_ = kFallbackLanguage;
  std::string languageName_ = "English";
  Table fallback_;
  Table current_;
  uint64_t revision_ = 0;
  std::string groupSeparator_ = ",";
  bool rightToLeft_ = false;
  std::string languageSeparator_;
  std::string fallbackSeparator_;
  std::function<void(const std::string&)> warn_;
  // Terms already reported as missing in the current language (one line each).
  mutable std::set<std::string> reportedMissing_;
};

// ---- Right-to-left text ----

// Whether the text holds a letter of a right-to-left script (Hebrew, Arabic).
bool hasRightToLeft(const std::string& utf8);
// A right-to-left line in the order a left-to-right text renderer must draw it:
// characters reversed, brackets mirrored, runs of digits and Latin letters (with the
// separators between them, as in "2,000" or "x1.5") kept as they read. Turning a
// turned text gives the original back.
std::string turnForDisplay(const std::string& utf8);

// ---- The user's locale ----

// The language code of a locale name: "de_DE.UTF-8" -> "de", "pt_BR" -> "pt";
// empty for "C", "POSIX" and names that carry no language.
std::string languageOfLocale(const std::string& localeName);
// The user's language from LC_ALL, LC_MESSAGES, then LANG (the first one set);
// English when none names a language.
std::string userLanguage();
// The digit-group separator of the user's number culture (LC_ALL, LC_NUMERIC, then
// LANG), as UTF-8; "," when the culture is unknown, not installed or has none.
std::string userGroupSeparator();
// The separator of one locale name, "," when it has none or is not installed.
std::string groupSeparatorOfLocale(const std::string& localeName);

// A number with its digits grouped in threes ("1,234,567"); empty for 0.
std::string formatGrouped(int64_t value, const std::string& separator);

// ---- The running game's table ----

// The folder of the language files: `lang` in the asset folder (see findAssetDir).
std::filesystem::path languageDir();
// The table of the running game: the engine's, or one loaded on first use in the
// language chosen in the settings, else the user's.
Localization& localization();

}  // namespace wick
