#include "state/game_state.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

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

MenuItems MenuItems::load(const std::filesystem::path& file, std::string* error) {
  MenuItems out;
  auto fail = [&](const std::string& what) {
    if (error) *error = file.string() + ": " + what;
    return MenuItems{};
  };
  std::string text;
  std::string why;
  if (readTextFile(file, kMaxContentBytes, text, &why) != ReadResult::Ok) {
    if (error) *error = why;
    return MenuItems{};
  }
  const std::optional<nlohmann::json> parsed = parseJsonText(text, file.string(), &why);
  if (!parsed) {
    if (error) *error = why;
    return MenuItems{};
  }
  const nlohmann::json& j = *parsed;
  if (!j.is_object()) return fail("must hold an object");
  if (j.contains("SheetName") && j["SheetName"].is_string()) out.SheetName = j["SheetName"];
  if (j.contains("WorksheetName") && j["WorksheetName"].is_string())
    out.WorksheetName = j["WorksheetName"];
  if (!j.contains("dataArray")) return out;  // an enabled table without rows has none
  const auto& rows = j["dataArray"];
  if (!rows.is_array()) return fail("field dataArray must be an array");
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    const std::string at = "dataArray[" + std::to_string(i) + "]";
    if (!r.is_object()) return fail(at + " must be an object");
    MenuItemsData d;
    for (auto [key, field] :
         {std::pair{"currentlevel", &d.currentlevel}, std::pair{"breaker", &d.breaker},
          std::pair{"timerbomb", &d.timerbomb}, std::pair{"pencil", &d.pencil}}) {
      if (!r.contains(key)) continue;
      const auto& v = r[key];
      if (!v.is_number_integer()) return fail(at + "." + key + " must be an integer");
      const auto n = v.get<int64_t>();
      if (n < 0 || n > 1000000) return fail(at + "." + key + " is out of range");
      *field = static_cast<int32_t>(n);
    }
    out.dataArray.push_back(d);
  }
  return out;
}

const MenuItems& MenuItems::shared() {
  static const MenuItems table = [] {
    std::string error;
    MenuItems t = load(assetDir() / "menu_items.json", &error);
    if (!error.empty()) {
      if (Engine* e = Engine::current()) {
        e->log().warn(error);
      }
    }
    return t;
  }();
  return table;
}

const MenuItemsData* MenuItems::row(int level) const {
  if (level < 0 || static_cast<size_t>(level) >= dataArray.size()) return nullptr;
  return &dataArray[static_cast<size_t>(level)];
}

}  // namespace wick
