// The game in three languages: every term in German and Hebrew, right-to-left text
// turned for display (and wrapped from the start of the sentence), the language
// chosen by the locale or by the settings, and each language's digit groups.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/services/localization.h"
#include "platform/services/settings.h"
#include "platform/ui/widgets.h"
#include "support/environment.h"
#include "support/temp_dir.h"
#include "title/language_choice.h"
#include "title/localized_text.h"

namespace wick::testing {
namespace {

// Compares the language files with one another and checks the code that picks a language and shows
// its text. This reader parses without exceptions, so a missing or broken file gives a value that
// is not an object, and the term test checks for that before looking inside. The tests that depend
// on the locale clear the stronger variables before they set LANG. The last test joins the parts:
// a button changes the setting and the language, and the labels follow when a frame runs.
nlohmann::json languageFile(const std::string& code) {
  std::ifstream in(languageDir() / (code + ".json"));
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(Languages, GermanAndHebrewHaveATextForEveryEnglishTerm) {
  // The files are read directly because Localization falls back to English term by term, which
  // would hide a missing text.
  const nlohmann::json en = languageFile("en");
  ASSERT_TRUE(en.is_object());
  for (const char* code : {"de", "he"}) {
    const nlohmann::json other = languageFile(code);
    ASSERT_TRUE(other.is_object()) << code;
    for (const auto& [term, text] : en["terms"].items()) {
      // This must stop the test on failure: the next line uses operator[] on a const object, which
      // requires the key to exist.
      ASSERT_TRUE(other["terms"].contains(term))
          << "term " << term << " has no text in assets/lang/" << code << ".json (add it)";
      EXPECT_FALSE(other["terms"][term].get<std::string>().empty()) << code << " " << term;
    }
    // The opposite direction finds misspelled terms and terms that English has dropped.
    for (const auto& [term, text] : other["terms"].items()) {
      EXPECT_TRUE(en["terms"].contains(term)) << code << " has a term English lacks: " << term;
    }
  }
  EXPECT_EQ(languageFile("he")["direction"], "rtl");
  // Every Hebrew lesson text is Hebrew (a copied English text would pass the above).
  std::vector<std::string> ignored;
  Localization he =
      Localization::load(languageDir(), "he", [&](const std::string& w) { ignored.push_back(w); });
  for (const std::string& term : he.terms()) {
    // rfind with position 0 is a prefix test, so the check covers the lesson texts and leaves
    // other terms alone.
    if (term.rfind("Tutorial", 0) == 0) {
      EXPECT_TRUE(hasRightToLeft(he.translate(term))) << term;
    }
  }
}

TEST(Languages, RightToLeftTextIsTurnedForDisplayWithNumbersKept) {
  struct Case {
    const char* logical;
    const char* shown;
  };
  // A plain reversal would make 21 out of 12 and 000,2 out of 2,000, so runs of digits and Latin
  // letters keep their inner order. Parentheses are swapped for their mirror image as well,
  // otherwise they would face outwards after the turn. A text with no right-to-left letters comes
  // back unchanged.
  const Case cases[] = {
      {"שלב", "בלש"},
      {"שלב 12", "12 בלש"},
      {"תוצאה 2,000!", "!2,000 האצות"},
      {"צפו: x1.5", "x1.5 :ופצ"},
      {"(כן)", "(ןכ)"},
      {"English", "English"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(turnForDisplay(c.logical), c.shown) << c.logical;
    // Turning twice restores the text. The wrapping test below relies on this to get the reading
    // order back from the displayed lines.
    EXPECT_EQ(turnForDisplay(turnForDisplay(c.logical)), c.logical) << c.logical;
  }
  EXPECT_TRUE(hasRightToLeft("abc שלום"));
  // Letters outside ASCII are not enough to count as right-to-left.
  EXPECT_FALSE(hasRightToLeft("Grüße, 1.000"));
}

TEST(Languages, TheLocaleChoosesTheLanguageAndTheSettingOverridesIt) {
  Environment env;
  // LC_ALL and LC_MESSAGES take precedence over LANG, so a value inherited from the shell would
  // decide every case below.
  env.set("LC_ALL", nullptr);
  env.set("LC_MESSAGES", nullptr);
  struct Case {
    const char* lang;
    const char* setting;  // settings.json "language"
    const char* expected;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", nullptr, "de"},
      {"he_IL.UTF-8", nullptr, "he"},
      {"fr_FR.UTF-8", nullptr, "en"},  // no French file: English
      {"de_DE.UTF-8", "he", "he"},
      {"he_IL.UTF-8", "en", "en"},
      {"C", "de", "de"},
  };
  for (const auto& c : cases) {
    env.set("LANG", c.lang);
    TempDir dir("wick-languages");
    // With no setting the file is not written at all, which leaves the choice to the locale.
    if (c.setting) {
      std::ofstream(dir.path() / "settings.json") << R"({"language": ")" << c.setting << R"("})";
    }
    Engine engine;
    engine.log().setQuiet(true);
    installSettings(engine, dir.path());
    EXPECT_EQ(localization().language(), c.expected)
        << c.lang << " / " << (c.setting ? c.setting : "-");
  }
  // A bad setting is reported and ignored.
  std::string error;
  TempDir dir("wick-languages");
  // The value would lead out of the language folder if it were used as a file name. It is dropped,
  // and the empty language that remains means following the device.
  std::ofstream(dir.path() / "settings.json") << R"({"language": "../../etc"})";
  const Settings s = Settings::load(dir.path() / "settings.json", &error);
  EXPECT_TRUE(s.language.empty());
  EXPECT_NE(error.find("language"), std::string::npos) << error;
}

TEST(Languages, NumbersAreGroupedTheLanguagesWay) {
  Environment env;
  env.set("LC_ALL", nullptr);
  env.set("LC_NUMERIC", nullptr);
  // The C culture gives a comma, so the point expected for German has to come from the language
  // and not from the environment.
  env.set("LANG", "C");
  std::vector<std::string> ignored;
  auto warn = [&](const std::string& w) { ignored.push_back(w); };
  const std::pair<const char*, const char*> cases[] = {
      {"en", "12,345"}, {"de", "12.345"}, {"he", "12,345"}};
  for (const auto& [code, shown] : cases) {
    Localization l = Localization::load(languageDir(), code, warn);
    EXPECT_EQ(formatGrouped(12345, l.groupSeparator()), shown) << code;
  }
  // Back to English after German: English's own (the culture's) separator again.
  Localization l = Localization::load(languageDir(), "de", warn);
  // Switching back must drop the German point and not carry it over into English.
  ASSERT_TRUE(l.setLanguage("en", warn));
  EXPECT_EQ(l.groupSeparator(), ",");
}

// A wrapped Hebrew text: the top line holds the start of the sentence, each line
// turned on its own; the settings button walks the languages and names the choice.
TEST(Languages, HebrewWrapsFromTheStartOfTheSentenceAndTheButtonSwitchesLanguage) {
  Environment env;
  env.set("LC_ALL", nullptr);
  env.set("LC_MESSAGES", nullptr);
  // Makes English the device's language, which is what an empty setting resolves to in the walk
  // below.
  env.set("LANG", "en_US.UTF-8");
  TempDir dir("wick-languages");
  Engine engine;
  engine.log().setQuiet(true);
  installSettings(engine, dir.path());
  Localization& l = localization();
  ASSERT_EQ(l.language(), "en");

  GameObject& button = engine.createObject("LanguageButton");
  LanguageChoice& choice = button.addComponent<LanguageChoice>();
  GameObject& captionObject = engine.createObject("LanguageCaption");
  captionObject.addComponent<Label>();
  choice.caption = &captionObject;
  engine.runFrame(1.0f / 60.0f, {});
  EXPECT_EQ(captionObject.getComponent<Label>()->text, "Language: Device");
  std::vector<std::string> walked;
  // Starting from the device choice, four presses go through en, de and he and return to the empty
  // setting, for which the language in use is again en.
  for (int i = 0; i < 4; ++i) {
    choice.NextLanguage();
    walked.push_back(gameSettings().language + "=" + l.language());
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"en=en", "de=de", "he=he", "=en"}));
  // Kept in settings.json.
  choice.NextLanguage();
  // The walk ended on the device choice, so these two presses lead to en and then de. A third one
  // further down reaches he.
  choice.NextLanguage();
  EXPECT_EQ(Settings::load(dir.path() / "settings.json", nullptr).language, "de");
  choice.NextLanguage();
  ASSERT_EQ(l.language(), "he");
  // The caption is brought up to date by a frame, not by the press itself.
  engine.runFrame(1.0f / 60.0f, {});
  EXPECT_EQ(captionObject.getComponent<Label>()->text, turnForDisplay("שפה: עברית"));

  GameObject& box = engine.createObject("Box");
  Label& label = box.addComponent<Label>();
  label.fontSize = 40.0f;
  // Narrow enough at this font size for the lesson text to need more than one line, which the
  // check on the line count confirms.
  label.size = {400.0f, 60.0f};
  box.addComponent<WrappedText>();
  box.addComponent<LocalizedText>("Tutorial01Stage01");
  engine.runFrame(1.0f / 60.0f, {});
  engine.runFrame(1.0f / 60.0f, {});
  std::vector<std::string> lines;
  // The lines are separate objects numbered from 1, and the loop ends at the first number that
  // does not exist. Inactive ones are passed over, since they are not on screen.
  for (int k = 1; GameObject* o = engine.findAny("Box line " + std::to_string(k)); ++k) {
    if (o->activeSelf()) lines.push_back(o->getComponent<Label>()->text);
  }
  ASSERT_GE(lines.size(), 2u);
  const std::string logical = l.translate("Tutorial01Stage01");
  // Turning each line back and joining them gives the sentence in reading order.
  std::string joined;
  // Goes from the top line down. Had the whole sentence been turned before it was wrapped, the top
  // line would hold its end and the joined text would not match. One space is enough between lines
  // because wrapping breaks at spaces.
  for (const std::string& line : lines)
    joined += (joined.empty() ? "" : " ") + turnForDisplay(line);
  EXPECT_EQ(joined, logical);
}

}  // namespace
}  // namespace wick::testing
