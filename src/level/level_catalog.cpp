#include "level/level_catalog.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/engine/engine.h"
#include "platform/engine/text_file.h"

namespace wick {

const LevelCatalog::Read& LevelCatalog::read(int number) {
  // Asked again, a level costs no disk at all, not even finding the data folder.
  if (auto it = seen_.find(number); it != seen_.end()) return *it->second;
  const std::filesystem::path file = levelFilePath(number);
  const std::string key = file.string();
  // The readings for the whole run, by path, never replaced or removed (so a pointer
  // to one stays good), and never destroyed (a catalog may outlive the statics).
  static auto* mutex = new std::mutex;
  static auto* byPath = new std::map<std::string, std::unique_ptr<const Read>>;
  const Read* r = nullptr;
  {
    std::lock_guard lock(*mutex);
    auto& slot = (*byPath)[key];
    if (!slot) {
      auto made = std::make_unique<Read>();
      std::error_code ec;
      made->exists = std::filesystem::is_regular_file(file, ec);
      made->data = loadLevelFile(file, number, &made->error);
      slot = std::move(made);
    }
    r = slot.get();
  }
  // Each catalog names a file that is there but does not read once.
  if (!r->data && r->exists && log_) log_(r->error);
  seen_[number] = r;
  return *r;
}

const LevelData* LevelCatalog::level(int number, std::string* error) {
  if (played_ && number == playedLevel_) return &*played_;
  if (number < 1 || number > kLastLevelNumber) {
    if (error)
      *error = "there is no level " + std::to_string(number) + " (levels are 1.." +
               std::to_string(kLastLevelNumber) + ")";
    return nullptr;
  }
  const Read& c = read(number);
  if (!c.data && error) *error = c.error;
  return c.data ? &*c.data : nullptr;
}

bool LevelCatalog::playable(int number) {
  return level(number) != nullptr;
}

int LevelCatalog::levelAfter(int number) {
  if (played_ && number == playedLevel_) return 0;
  return playable(number + 1) ? number + 1 : 0;
}

std::vector<int> LevelCatalog::playableLevels() {
  std::vector<int> out;
  for (int n = 1; n <= kLastLevelNumber; ++n) {
    if (playable(n)) out.push_back(n);
  }
  return out;
}

int LevelCatalog::playableAtOrBelow(int number) {
  for (int n = std::min(number, kLastLevelNumber); n >= 1; --n) {
    if (playable(n)) return n;
  }
  const std::vector<int> all = playableLevels();
  return all.empty() ? 0 : all.front();
}

bool LevelCatalog::playFile(const std::filesystem::path& file, std::string* error) {
  std::string text;
  if (readTextFile(file, kMaxContentBytes, text, error) != ReadResult::Ok) return false;
  std::optional<LevelData> data = parseLevel(text, file.string(), 0, error);
  if (!data) return false;
  playedFile_ = file;
  playedText_ = std::move(text);
  playedLevel_ = data->level > 0 ? data->level : kLooseLevelNumber;
  played_ = std::move(data);
  return true;
}

std::optional<int> LevelCatalog::playedFileLevel() const {
  if (!played_) return std::nullopt;
  return playedLevel_;
}

bool LevelCatalog::reloadPlayedFileIfChanged(std::string* error) {
  if (!played_) return false;
  // The text itself is compared: an edit that keeps the size within one tick of the
  // file clock still counts. A file caught half written reads as a change that does
  // not parse, and the next look sees the whole of it.
  std::string text;
  std::string why;
  if (readTextFile(playedFile_, kMaxContentBytes, text, &why) != ReadResult::Ok) {
    if (why != playedProblem_) {
      playedProblem_ = why;
      if (error) *error = why;
    }
    return false;
  }
  if (text == playedText_) return false;
  playedText_ = text;
  playedProblem_.clear();
  std::optional<LevelData> data = parseLevel(text, playedFile_.string(), 0, error);
  if (!data) return false;
  // The file keeps the level number it was opened as, so that the run stays one level.
  played_ = std::move(data);
  return true;
}

MenuItems LevelCatalog::menuItems() {
  MenuItems table;
  table.SheetName = "levels";
  table.dataArray.resize(static_cast<size_t>(kLastLevelNumber) + 1);
  for (int n = 0; n <= kLastLevelNumber; ++n) {
    MenuItemsData& row = table.dataArray[static_cast<size_t>(n)];
    row.currentlevel = n;
    if (const LevelData* d = n >= 1 ? level(n) : nullptr) {
      row.breaker = d->tools.breaker;
      row.timerbomb = d->tools.timerBombs;
      row.pencil = d->tools.ink;
    }
  }
  return table;
}

LevelCatalog& levelCatalog() {
  Engine* e = Engine::current();
  if (auto* c = e->service<LevelCatalog>()) return *c;
  auto made = std::make_shared<LevelCatalog>([e](const std::string& line) { e->log().warn(line); });
  e->provide<LevelCatalog>(made);
  return *made;
}

const LevelData* currentLevelData() {
  return levelCatalog().level(_Singleton::Instance().currentLevel);
}

}  // namespace wick
