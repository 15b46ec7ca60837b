/*
 * Two behaviours that rewrite the Label on their own object when what it shows is out of date.
 * LocalizedText compares its term and the table's revision with those last shown, then sets the
 * translation and may shrink the font. WrappedText watches the label's text, whoever set it, and
 * spreads it over child labels that it creates as needed and reuses. Both do their work in one
 * private method, which the per-frame check calls only on a difference.
 */
#include "title/localized_text.h"

#include <algorithm>

#include "platform/services/localization.h"
#include "platform/ui/widgets.h"

namespace wick {

void LocalizedText::setTerm(const std::string& t) {
  term = t;
  apply();
}

std::string LocalizedText::text() const {
  return localization().display(term);
}

void LocalizedText::onFrame() {
  if (term != shownTerm_ || localization().revision() != shownRevision_) apply();
}

// Counts characters by skipping UTF-8 continuation bytes, which have the form 10xxxxxx. Ten plain
// characters at size 20 give 10 * 20 * 0.58 = 116.
float estimatedTextWidth(const std::string& text, float fontSize, bool bold) {
  size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return static_cast<float>(chars) * fontSize * (bold ? 0.64f : 0.58f);
}

void LocalizedText::apply() {
  auto* label = gameObject().getComponent<Label>();
  // Leaving here does not update the shown term and revision, so onFrame tries again in the next
  // frame.
  if (!label || term.empty()) return;
  label->setText(text());
  if (fitWidth > 0.0f) {
    // Taken once, before the first shrink. Scaling from the current size instead would shrink the
    // text further at each change and never let a short translation grow back.
    if (baseFontSize_ <= 0.0f) baseFontSize_ = label->fontSize;
    const float wide = estimatedTextWidth(label->text, baseFontSize_, label->bold);
    // For an estimated width of 116 at size 20 and a limit of 100, the size becomes 20 * 100 /
    // 116, about 17.2.
    label->fontSize = wide > fitWidth ? baseFontSize_ * fitWidth / wide : baseFontSize_;
  }
  shownTerm_ = term;
  shownRevision_ = localization().revision();
}

// ---- Wrapped text ----

std::string WrappedText::reversedWords(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i <= text.size()) {
    const size_t j = std::min(text.find(' ', i), text.size());
    // Runs of spaces give empty pieces, which are dropped.
    if (j > i) words.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  std::string out;
  for (auto it = words.rbegin(); it != words.rend(); ++it) {
    if (!out.empty()) out += ' ';
    out += *it;
  }
  return out;
}

std::vector<std::string> WrappedText::breakLines(const std::string& text, size_t maxChars) {
  std::vector<std::string> lines;
  std::string line;
  size_t lineChars = 0;  // characters, not bytes: UTF-8 continuation bytes do not count
  auto chars = [](const std::string& w) {
    size_t n = 0;
    for (unsigned char c : w) n += (c & 0xC0) != 0x80;
    return n;
  };
  size_t i = 0;
  while (i < text.size()) {
    const size_t j = text.find(' ', i);
    const std::string word = text.substr(i, j == std::string::npos ? std::string::npos : j - i);
    i = j == std::string::npos ? text.size() : j + 1;
    if (word.empty()) continue;
    const size_t n = chars(word);
    // The 1 is the joining space. With maxChars 8, "one two three" gives "one two" and "three",
    // since 7 + 1 + 5 is over 8. A word longer than the limit gets a line to itself, uncut.
    if (lineChars > 0 && lineChars + 1 + n > maxChars) {
      lines.push_back(line);
      line.clear();
      lineChars = 0;
    }
    if (lineChars > 0) {
      line += ' ';
      ++lineChars;
    }
    line += word;
    lineChars += n;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void WrappedText::onStart() {
  // Must be read before the first layout, which sets the label's own alpha to 0.
  if (auto* label = gameObject().getComponent<Label>()) alpha_ = label->color.a;
  layout();
}

void WrappedText::onFrame() {
  auto* label = gameObject().getComponent<Label>();
  // Only a change of text leads to a new layout; a new size, color or font size alone does not.
  if (label && label->text != shownText_) layout();
}

void WrappedText::layout() {
  auto* label = gameObject().getComponent<Label>();
  if (!label) return;
  shownText_ = label->text;
  // DejaVu Sans averages a little over half its size per character.
  const float charWidth = label->fontSize * 0.56f;
  // A width of 300 at font size 20 gives 300 / 11.2, cut to 26 characters. The inner max avoids a
  // division by zero, the outer one keeps very narrow labels at 8.
  const size_t maxChars =
      std::max<size_t>(8, static_cast<size_t>(label->size.x / std::max(1.0f, charWidth)));
  // A right-to-left text comes turned for display: its words run backwards, so the
  // lines are filled from its end (the start of the sentence) and each is turned back.
  std::vector<std::string> lines;
  if (hasRightToLeft(label->text)) {
    lines = breakLines(reversedWords(label->text), maxChars);
    // For the displayed words "d c b a" and two words to a line, the reversed text breaks into "a
    // b" and "c d", which become "b a" and "d c".
    for (std::string& l : lines) l = reversedWords(l);
  } else {
    lines = breakLines(label->text, maxChars);
  }
  Engine& e = engine();
  // Line objects are only added; those a shorter text does not need are switched off below and
  // used again later.
  while (lines_.size() < lines.size()) {
    GameObject& o = e.createObject(gameObject().name + " line " + std::to_string(lines_.size() + 1),
                                   &gameObject());
    o.setLayer(gameObject().layer());
    o.addComponent<Label>();
    lines_.push_back(&o);
  }
  Color c = label->color;
  // After the first layout the label's own alpha is 0, so the lines take the one kept at start.
  c.a = alpha_;
  const float step = label->fontSize * lineSpacing;
  // Centers the block on the label: three lines at size 20 and spacing 1.25 have a step of 25 and
  // sit at 25, 0 and -25.
  const float top = step * static_cast<float>(lines.size() - 1) * 0.5f;
  for (size_t k = 0; k < lines_.size(); ++k) {
    GameObject* o = lines_[k];
    o->setActive(k < lines.size());
    if (k >= lines.size()) continue;
    auto* l = o->getComponent<Label>();
    l->text = lines[k];
    l->fontSize = label->fontSize;
    l->bold = label->bold;
    l->align = label->align;
    l->color = c;
    l->depth = label->depth;
    l->size = {label->size.x, label->fontSize * 1.4f};
    o->setLocalPosition({0.0f, top - step * static_cast<float>(k)});
  }
  label->color.a = 0.0f;
}

}  // namespace wick
