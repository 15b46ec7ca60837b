/*
 * Walks a list of language codes built anew from the language folder at each tap, and keeps the
 * caption in step with the result. A tap tries the following choices until one loads, then stores
 * it in the settings and saves them. The caption is computed from the settings and the loaded
 * table, and is compared in each frame with the text last shown, so a change made elsewhere also
 * reaches the label.
 */
#include "title/language_choice.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine/components.h"
#include "platform/services/localization.h"
#include "platform/services/settings.h"
#include "platform/ui/widgets.h"

namespace wick {

std::vector<std::string> LanguageChoice::choices() {
  std::vector<std::string> codes;
  std::error_code ec;
  // With the error code given, a folder that cannot be opened yields an empty walk instead of an
  // exception; the two fixed choices below remain.
  for (const auto& entry : std::filesystem::directory_iterator(languageDir(), ec)) {
    if (entry.path().extension() != ".json") continue;
    const std::string code = entry.path().stem().string();
    // The fallback is left out because it is added by hand below. Other file names count only if
    // languageOfLocale returns them unchanged.
    if (code != Localization::kFallbackLanguage && languageOfLocale(code) == code) {
      codes.push_back(code);
    }
  }
  std::sort(codes.begin(), codes.end());
  // Both go in at the front after the sort, so the empty code, inserted last, ends up first and
  // the fallback second.
  codes.insert(codes.begin(), Localization::kFallbackLanguage);
  codes.insert(codes.begin(), "");
  return codes;
}

void LanguageChoice::NextLanguage() {
  const std::vector<std::string> all = choices();
  Settings& settings = gameSettings();
  auto it = std::find(all.begin(), all.end(), settings.language);
  Localization& l = localization();
  Engine& e = engine();
  // The next choice whose file reads; a broken one is skipped (and logged).
  for (size_t step = 1; step <= all.size(); ++step) {
    // A saved code that is no longer in the list counts as position 0, so the walk goes on from
    // there. The remainder wraps the end: with 4 choices, position 3 and step 1 give 0.
    const size_t at =
        (static_cast<size_t>(it == all.end() ? 0 : it - all.begin()) + step) % all.size();
    const std::string& code = all[at];
    const auto warn = [&e](const std::string& line) { e.log().warn(line); };
    // Following the device: its language, else English when it has no file.
    if (code.empty() ? (l.setLanguage(userLanguage(), warn) ||
                        l.setLanguage(Localization::kFallbackLanguage, warn))
                     : l.setLanguage(code, warn)) {
      // Stored only once a table has loaded; if none does, the saved choice stays as it was.
      settings.language = code;
      saveGameSettings();
      break;
    }
  }
  if (auto* tap = gameObject().getComponent<AudioSource>()) tap->play();
  show();
}

std::string LanguageChoice::captionText() {
  const Localization& l = localization();
  const std::string& chosen = gameSettings().language;
  const std::string name = chosen.empty() ? l.translate("Settings_LanguageAuto") : l.languageName();
  const std::string logical = l.translate("Settings_Language") + ": " + name;
  if (l.rightToLeft()) return turnForDisplay(logical);
  // A right-to-left name inside a left-to-right line is turned on its own.
  return hasRightToLeft(name) ? l.translate("Settings_Language") + ": " + turnForDisplay(name)
                              : logical;
}

void LanguageChoice::onFrame() {
  if (captionText() != shown_) show();
}

void LanguageChoice::show() {
  // Noted even without a caption object, or onFrame would see a difference and call this in every
  // frame.
  shown_ = captionText();
  if (!caption) return;
  if (auto* label = caption->getComponent<Label>()) label->setText(shown_);
}

}  // namespace wick
