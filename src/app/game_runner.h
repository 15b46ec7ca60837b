#pragma once
// The game's command line and its run loop, shared by the `wick` binary and the
// gameplay tests (which run the game in-process).

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/input_script.h"
#include "platform/render/front_end.h"
#include "platform/store/save_store.h"

namespace wick {

class Engine;

struct RunOptions {
  bool headless = false;
  int level = 0;        // 0: start on the title
  int frames = -1;      // -1: headless 600, window unlimited
  std::string script;   // input script file
  std::string record;   // write the player's input here at exit
  std::string saveDir;  // empty: the user's data directory
  uint64_t seed = 1;
  bool summary = false;
  bool printSave = false;
  std::string screenshot;
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool help = false;
  std::string cloudDir;  // --cloud-dir: back up to this folder
  std::string cloudUrl;  // --cloud-url: back up to this WebDAV folder
  bool noAds = false;    // --no-ads: the advertising is never ready
  bool version = false;
  bool verbose = false;                  // --verbose: every log line on stderr, not only warnings
  std::string levelFile;                 // --level-file: play this level file
  std::vector<std::string> checkLevels;  // --check-level: check these level files, then exit
};

// Parses the command line; nullopt with `error` set on a bad argument.
std::optional<RunOptions> parseArguments(int argc, const char* const* argv, std::string* error);

// The version line, as --version prints it ("wick 1.2.3").
std::string versionText();

// The --help text.
std::string usageText();

// Runs the game; returns the process exit code (0 fine, 2 bad input and nothing
// saved, 3 a script that failed mid-run, 1 another failure).
int runGame(const RunOptions& options, std::ostream& out, std::ostream& err);

// One run of the game, a frame at a time: runGame() loops over frame(); the browser calls
// frame() from its frame callback instead.
class GameRun {
 public:
  // Checks the options and sets the run up. Null when the run ends before its first frame
  // (help, version, a level check, a save dump or bad input), with the exit code in `code`.
  static std::unique_ptr<GameRun> start(const RunOptions& options, std::ostream& out,
                                        std::ostream& err, int& code);
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // Plays one frame; false when the run is over (the frames are done, the window closed,
  // the game quit or the script failed).
  bool frame();
  // Writes the screenshot, the record and the summary; returns the exit code.
  int finish();

 private:
  GameRun(const RunOptions& options, std::ostream& out, std::ostream& err);

  RunOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  std::optional<InputScript> script_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<FrontEnd> window_;
  std::vector<Entry> before_;
  std::optional<ScriptPlayer> player_;
  InputRecorder recorder_;
  int frames_ = -1;
  int frame_ = 0;
  bool over_ = false;
  bool failed_ = false;
};

// Sets up an engine the way the game runs it (scenes, services, layers) without a
// loop; tests drive it frame by frame.
// Command-line choices override the settings file without being saved into it.
void setUpGameEngine(Engine& engine, const std::filesystem::path& saveDir,
                     const RunOptions& options = {});

// From now on the run keeps its progress in memory: the store is replaced by a copy
// of what it holds, so nothing the run does is saved (a --level-file run).
void keepProgressInMemory(Engine& engine);

// Reads the played level file again if it changed on disk; when it reads cleanly the
// level starts again from it (true), else `err` gets the file's one line and the level
// plays on as it was.
bool reloadPlayedLevel(Engine& engine, std::ostream& err);

// One JSON line describing the state of the run (the --summary line).
std::string summaryLine(Engine& engine, int framesRun);

// Every key of the save store in saveDir as one JSON object.
std::string saveDumpJson(const std::filesystem::path& saveDir);

}  // namespace wick
