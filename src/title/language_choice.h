#pragma once
// The language button of the settings window: each tap goes on to the next
// language with a file (first "follow the device", then English, then the others by
// code), keeps the choice in the settings and switches the table at once, so every
// localized label of the scene changes with it. Its label says what is chosen.

#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace wick {

class LanguageChoice : public Behaviour {
 public:
  WICK_CLONEABLE(LanguageChoice)
  GameObject* caption = nullptr;  // the label that names the choice

  // Bound to the button.
  void NextLanguage();
  // The choices in the order the button walks them; "" follows the device.
  static std::vector<std::string> choices();
  // What the label shows for the current choice, ready to draw.
  static std::string captionText();

  void onStart() override { show(); }
  void onFrame() override;

 private:
  void show();
  std::string shown_;
};

}  // namespace wick
