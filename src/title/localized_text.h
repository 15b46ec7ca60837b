#pragma once
// A label whose text is a term of the localization table: it shows the term's
// translation in the current language and follows a change of term or language.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace wick {

class Label;

class LocalizedText : public Behaviour {
 public:
  WICK_CLONEABLE(LocalizedText)
  LocalizedText() = default;
  explicit LocalizedText(std::string t) : term(std::move(t)) {}

  std::string term;
  // When above 0: the widest the text may be drawn (UI units); a longer translation
  // is drawn smaller, so that it stays inside its button.
  float fitWidth = 0.0f;

  // Sets the term and shows its text at once.
  void setTerm(const std::string& t);
  // The translation of the term now.
  std::string text() const;

  void onActivate() override { apply(); }
  void onFrame() override;

 private:
  void apply();
  std::string shownTerm_;
  uint64_t shownRevision_ = ~uint64_t{0};
  float baseFontSize_ = 0.0f;
};

// About how wide a one-line text is drawn at a font size (DejaVu Sans), in the
// same units as the size.
float estimatedTextWidth(const std::string& text, float fontSize, bool bold);

// Draws its label's text over several lines that fit the label's width: the
// label itself goes transparent and child labels carry the lines, each time the
// text changes. The label's text stays whole for whoever reads it.
class WrappedText : public Behaviour {
 public:
  WICK_CLONEABLE(WrappedText)
  float lineSpacing = 1.25f;  // line height in font sizes

  void onStart() override;
  void onFrame() override;
  // The lines a text breaks into for a width in characters.
  static std::vector<std::string> breakLines(const std::string& text, size_t maxChars);
  // The words of a text in the opposite order (single spaces between them).
  static std::string reversedWords(const std::string& text);

 private:
  void layout();
  std::string shownText_;
  float alpha_ = 1.0f;
  std::vector<GameObject*> lines_;
};

}  // namespace wick
