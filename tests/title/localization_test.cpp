// The localization table, the user's language and number culture, the grouped
// number format, the localized and wrapped labels.

#include "platform/services/localization.h"

#include <cstdlib>
#include <fstream>

#include "support/environment.h"
#include "title/localized_text.h"
#include "title_fixture.h"

namespace wick::testing {
namespace {

// Checks the language tables, the choice of language and digit separator from the environment, the
// grouping of digits, the breaking of lines, and a label that follows its term. The table tests
// load a Localization of their own and collect its warnings in a list, so what is reported is
// checked along with what is shown. The fallback rules use small tables written to a scratch
// folder. The label test and the test of an unknown language go through the shared localization()
// of a running game instead.
TEST(Localization, TheEnglishTableHasEveryTermTheGameAsksFor) {
  std::vector<std::string> warnings;
  const Localization l =
      Localization::load(languageDir(), "en", [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  std::vector<std::string> wanted = {"DtoC_Confirm", "CtoD_Confirm"};
  for (int i = 1; i <= 9; ++i) wanted.push_back("Reward0" + std::to_string(i));
  // The number of stages in each lesson, with stages counted from 0. They add up to 4 + 4 + 5 + 2
  // = 15, and with 9 prizes and 2 confirmations that makes the 26 terms checked below.
  const int stages[] = {4, 4, 5, 2};
  for (int lesson = 1; lesson <= 4; ++lesson) {
    for (int st = 0; st < stages[lesson - 1]; ++st) {
      wanted.push_back("Tutorial0" + std::to_string(lesson) + "Stage0" + std::to_string(st));
    }
  }
  // Guards the list itself: a slip in the loops would otherwise quietly check fewer terms.
  ASSERT_EQ(wanted.size(), 26u);
  for (const std::string& t : wanted) {
    EXPECT_TRUE(l.hasTerm(t)) << t;
    // An unknown term is shown as its own name, so a result that differs from the term proves
    // there is a text.
    EXPECT_NE(l.translate(t), t) << t;
  }
  // The prize texts say what each prize unlocks.
  EXPECT_NE(l.translate("Reward02").find("Settings"), std::string::npos);
  EXPECT_NE(l.translate("Reward05").find("medal"), std::string::npos);
}

TEST(Localization, LanguagesFallBackToEnglishTermByTerm) {
  ScratchDir d;
  std::ofstream(d.path() / "en.json")
      << R"({"name": "English", "terms": {"A": "one", "B": "two"}})";
  // B holds a number instead of a text, which is reported and then treated as if the term were
  // absent.
  std::ofstream(d.path() / "xx.json") << R"({"name": "Ixian", "terms": {"A": "un", "B": 7}})";
  std::ofstream(d.path() / "yy.json") << "not json";
  std::vector<std::string> warnings;
  auto warn = [&](const std::string& w) { warnings.push_back(w); };

  Localization l = Localization::load(d.path(), "xx", warn);
  EXPECT_EQ(l.language(), "xx");
  EXPECT_EQ(l.languageName(), "Ixian");
  EXPECT_EQ(l.translate("A"), "un");
  EXPECT_EQ(l.translate("B"), "two") << "a bad text falls back to English";
  EXPECT_EQ(l.translate("C"), "C") << "an unknown term shows itself";
  // The bad text is reported once as the file is read, and each term shown in
  // English (or not at all) once when it is first asked for.
  EXPECT_EQ(l.translate("B"), "two");
  EXPECT_EQ(l.translate("C"), "C");
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("xx.json"), std::string::npos);
  EXPECT_NE(warnings[0].find("term B"), std::string::npos);
  EXPECT_NE(warnings[1].find("term B is missing in xx"), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[2].find("term C is in no language file"), std::string::npos) << warnings[2];

  // A failed switch must leave the revision as it was, and a successful one must raise it.
  const uint64_t before = l.revision();
  EXPECT_FALSE(l.setLanguage("zz", warn)) << "no file: stays";
  EXPECT_FALSE(l.setLanguage("yy", warn)) << "a bad file: stays";
  EXPECT_FALSE(l.setLanguage("../en", warn));
  EXPECT_EQ(l.language(), "xx");
  EXPECT_EQ(l.revision(), before);
  // The last warning is still the one about yy.json, so the name with a path in it was refused
  // without adding a warning after it.
  EXPECT_NE(warnings.back().find("yy.json"), std::string::npos);
  EXPECT_TRUE(l.setLanguage("en", warn));
  EXPECT_EQ(l.translate("A"), "one");
  EXPECT_GT(l.revision(), before);
}

TEST(Localization, LanguageOfTheUsersLocale) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  };
  // The first variable that is set and not empty decides, in the order LC_ALL, LC_MESSAGES, LANG.
  // For example, pt_BR.UTF-8 in LC_ALL wins over fr_FR and de_DE, while an empty LC_ALL is passed
  // over and ja_JP.eucJP gives ja. The language is the part before the underscore, and names such
  // as C, POSIX or 1234 that hold no language give en.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "en"},       {nullptr, nullptr, "de_DE.UTF-8", "de"},
      {nullptr, "fr_FR", "de_DE.UTF-8", "fr"}, {"pt_BR.UTF-8", "fr_FR", "de_DE", "pt"},
      {"", nullptr, "ja_JP.eucJP", "ja"},      {nullptr, nullptr, "C", "en"},
      {nullptr, nullptr, "POSIX", "en"},       {nullptr, nullptr, "C.UTF-8", "en"},
      {nullptr, nullptr, "sr_RS@latin", "sr"}, {nullptr, nullptr, "1234", "en"},
  };
  for (const Case& c : cases) {
    Environment env;
    env.set("LC_ALL", c.lcAll);
    env.set("LC_MESSAGES", c.lcMessages);
    env.set("LANG", c.lang);
    EXPECT_EQ(userLanguage(), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(Localization, AnUnknownLanguageGivesTheEnglishTexts) {
  Environment env;
  // Set before the game is built, because the language is chosen while it starts.
  env.set("LC_ALL", "qq_QQ.UTF-8");
  TitleGame g;
  EXPECT_EQ(localization().language(), "en");
  EXPECT_NE(localization().translate("Reward01"), "Reward01");
}

TEST(NumberFormat, GroupsDigitsInThreesAndPrintsNothingForZero) {
  struct Case {
    int64_t value;
    const char* separator;
    const char* expected;
  };
  // Groups are counted from the right, so 1234567 becomes 1,234,567. The minus sign stays outside
  // the groups, as in -1,501. The separator is a string and not a single char, since the narrow
  // space U+202F takes three bytes in UTF-8.
  const Case cases[] = {
      {0, ",", ""},
      {7, ",", "7"},
      {999, ",", "999"},
      {1000, ",", "1,000"},
      {2000, ",", "2,000"},
      {1234567, ",", "1,234,567"},
      {1234567, ".", "1.234.567"},
      {1234567, "\u202f", "1\u202f234\u202f567"},
      {-1501, ",", "-1,501"},
      {2147483647, ",", "2,147,483,647"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatGrouped(c.value, c.separator), c.expected) << c.value;
}

TEST(NumberFormat, SeparatorOfTheCulture) {
  // Only the C cultures are sure to be installed: they, and cultures that are
  // not installed, give the comma.
  for (const char* name : {"", "C", "POSIX", "C.UTF-8", "qq_QQ.UTF-8", "de_DE@euro"}) {
    const std::string sep = groupSeparatorOfLocale(name);
    if (std::string(name) == "de_DE@euro" && sep == ".") continue;  // installed after all
    EXPECT_EQ(sep, ",") << name;
  }
  Environment env;
  env.set("LC_ALL", nullptr);
  // Set against a German LANG so that the result shows which one wins. LC_ALL is cleared above
  // because it would override both.
  env.set("LC_NUMERIC", "C");
  env.set("LANG", "de_DE.UTF-8");
  EXPECT_EQ(userGroupSeparator(), ",") << "LC_NUMERIC comes before LANG";
}

TEST(WrappedText, BreaksAtSpacesWithinTheWidth) {
  struct Case {
    const char* text;
    size_t width;
    std::vector<std::string> lines;
  };
  // With a width of 9, "one two" fits with 7 characters, but "three four" has 10 and is split. A
  // word longer than the width is not cut and gets a line to itself. Runs of spaces shrink to one,
  // and those at the ends are dropped. The accented pair is 9 characters but 11 bytes, so counting
  // bytes would break it.
  const Case cases[] = {
      {"", 10, {}},
      {"short", 10, {"short"}},
      {"one two three four", 9, {"one two", "three", "four"}},
      {"averyveryverylongword x", 6, {"averyveryverylongword", "x"}},
      {"  spaced   out  ", 20, {"spaced out"}},
      {"caf\u00e9 caf\u00e9", 9, {"caf\u00e9 caf\u00e9"}},  // characters, not bytes
  };
  for (const Case& c : cases)
    EXPECT_EQ(WrappedText::breakLines(c.text, c.width), c.lines) << c.text;
}

TEST_F(TitleTest, ALocalizedLabelFollowsItsTermAndTheLanguage) {
  GameObject& o = engine.createObject("Caption");
  Label& l = o.addComponent<Label>();
  LocalizedText& lt = o.addComponent<LocalizedText>("Cleared_Next");
  frames(1);
  EXPECT_EQ(l.text, localization().translate("Cleared_Next"));
  // No frame runs between this call and the check, so a new term must reach the label at once,
  // unlike a change of language.
  lt.setTerm("Common_Close");
  EXPECT_EQ(l.text, localization().translate("Common_Close"));

  // A language switch reaches the label at its next frame.
  ScratchDir d;
  std::ofstream(d.path() / "en.json") << R"({"terms": {"Common_Close": "Close"}})";
  std::ofstream(d.path() / "xx.json") << R"({"name": "X", "terms": {"Common_Close": "Shut"}})";
  // Replaces the shared table by assignment, without telling the label, which has to notice the
  // change by itself in the next frame.
  localization() = Localization::load(d.path(), "xx", [](const std::string&) {});
  frames(1);
  EXPECT_EQ(l.text, "Shut");
}

}  // namespace
}  // namespace wick::testing
