#pragma once
// The levels the game has. One level is one file under assets/levels, and the number
// of levels is the set of files that read cleanly: the command line, the title's
// arrows, the next-level button and the level scene all ask here whether a level
// exists, which level comes after it and what it holds.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "level/level_loader.h"
#include "state/game_state.h"

namespace wick {

// The number a level file without a "level" field is played as: past the best-result
// table and without a lesson.
inline constexpr int kLooseLevelNumber = 80;

class LevelCatalog {
 public:
  // `log` is told once, in one line, of each level file that is there but does not
  // read (a missing file is simply a level not built yet).
  explicit LevelCatalog(std::function<void(const std::string&)> log = {}) : log_(std::move(log)) {}

  // What a level holds: the file played in its place, if any, else its shipped file.
  // Null when that file is missing or malformed; `error` then names the file and the
  // field. A shipped file is read once per run (by whichever catalog asks first) and
  // its level kept: a later scene, or a later engine, asks no disk. A file played in
  // place of a level is read again by its own watcher (reloadPlayedFileIfChanged).
  const LevelData* level(int number, std::string* error = nullptr);
  // A level can be played when its file reads cleanly.
  bool playable(int number);
  // The level the next-level button leads to: the next number when it can be played,
  // else 0 (the cleared menu then offers home). A level file played on its own has
  // no next level.
  int levelAfter(int number);
  // The playable levels in order.
  std::vector<int> playableLevels();
  // The nearest playable level at or below `number`, else the first playable one;
  // 0 when there is none at all.
  int playableAtOrBelow(int number);

  // Plays `file` in place of the level number its "level" field gives (or
  // kLooseLevelNumber). False with `error` when the file does not read.
  bool playFile(const std::filesystem::path& file, std::string* error);
  // The level number a played file stands in for; nullopt when none is played.
  std::optional<int> playedFileLevel() const;
  const std::filesystem::path& playedFile() const { return playedFile_; }
  // Reads the played file again if its text changed since it was last read. True
  // when it changed and reads cleanly; a file that changed but does not read (or can
  // no longer be read) keeps the last good data and sets `error`, once per change.
  bool reloadPlayedFileIfChanged(std::string* error);

  // The allotment table as the level blocks read it: row n holds the tools of level n
  // (zeros for a level without a file), rows 0 .. kLastLevelNumber.
  MenuItems menuItems();

 private:
  // What one level file held when it was read.
  struct Read {
    bool exists = false;
    std::optional<LevelData> data;
    std::string error;
  };
  const Read& read(int number);

  std::function<void(const std::string&)> log_;
  // The levels this catalog has asked for, by number (the readings themselves are
  // kept for the run, by path).
  std::map<int, const Read*> seen_;
  std::filesystem::path playedFile_;
  std::optional<LevelData> played_;
  std::string playedText_;     // the text the played data was read from
  std::string playedProblem_;  // the last read failure, said once
  int playedLevel_ = 0;
};

// The catalog of the running engine (made on first use).
LevelCatalog& levelCatalog();

// What the level being played holds (currentLevel of the record); null when the
// level has no readable file.
const LevelData* currentLevelData();

}  // namespace wick
