/*
 * Keeps a list of name and drawing function pairs that both functions search from the front; a
 * repeated name overwrites its entry in place, so there is one entry per name.
 */
#include "platform/render/drawn_icons.h"

#include <string>
#include <utility>
#include <vector>

namespace wick {

namespace {

std::vector<std::pair<std::string, IconDrawer>>& icons() {
  // Built on first use, so it is ready even for a registration made during static initialisation.
  static std::vector<std::pair<std::string, IconDrawer>> table;
  return table;
}

}  // namespace

void registerDrawnIcon(std::string_view name, IconDrawer draw) {
  for (auto& [n, d] : icons()) {
    if (n == name) {
      d = draw;
      return;
    }
  }
  icons().emplace_back(std::string(name), draw);
}

bool drawRegisteredIcon(std::string_view name, Point center, float w, float h, Rgba tint,
                        DrawList& out) {
  for (const auto& [n, d] : icons()) {
    if (n == name) {
      d(center, w, h, tint, out);
      return true;
    }
  }
  return false;
}

}  // namespace wick
