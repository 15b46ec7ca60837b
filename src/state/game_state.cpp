#include "state/game_state.h"

#include <cstdlib>

#include "platform/engine/asset_dir.h"
#include "platform/engine/text_file.h"

namespace wick {

_Singleton& _Singleton::Instance() {
  if (current) return *current;
  Engine* engine = Engine::current();
  // The record needs an engine to sit in; every run makes one before any behaviour.
  GameObject& obj = engine->createObject("Singleton");
  container = &obj;
  current = &obj.addComponent<_Singleton>();
  obj.setPersistent(true);
  return *current;
}

void _Singleton::onDestroy() {
  if (current == this) {
    current = nullptr;
    container = nullptr;
  }
}

const char* menuSelectName(_Singleton::MenuSelect m) {
  switch (m) {
    case _Singleton::MenuSelect::none:
      return "none";
    case _Singleton::MenuSelect::Breaker:
      return "Breaker";
    case _Singleton::MenuSelect::TimerBomb:
      return "TimerBomb";
    case _Singleton::MenuSelect::Pencil:
      return "Pencil";
  }
  return "none";
}

std::filesystem::path assetDir() {
  // Without any folder the loaders name the missing files under the installed place.
  if (auto dir = findAssetDir()) return *dir;
  return executableDir() / "../share/wick";
}

const MenuItemsData* MenuItems::row(int level) const {
  if (level < 0 || static_cast<size_t>(level) >= dataArray.size()) return nullptr;
  return &dataArray[static_cast<size_t>(level)];
}

}  // namespace wick
