/*
 * Turns a command line into one run of the game. parseArguments fills a RunOptions, and
 * GameRun::start either answers a request that needs no play, refuses the run, or builds a ready
 * engine. runGame then calls frame until it returns false, and finish writes what was asked for
 * and gives the exit code. Levels, progress and settings are reached through shared objects (the
 * level catalog, _Singleton, the progress store), so the order of the set-up steps matters. Checks
 * that can refuse a run mostly come before the player's save is opened.
 */
#include "app/game_runner.h"

#include <charconv>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>

#include "content/content.h"
#include "level/level_catalog.h"
#include "level/level_check.h"
#include "level/level_controller.h"
#include "platform/audio/audio.h"
#include "platform/engine/asset_dir.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "platform/engine/text_file.h"
#include "platform/render/front_end.h"
#include "platform/services/ads.h"
#include "platform/services/cloud_store.h"
#include "platform/services/settings.h"
#include "platform/store/save_store.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"
#include "state/saved_progress.h"
#include "title/skins.h"

namespace wick {

namespace {

// Used only when a headless run has no --frames; a run in a window then has no limit.
constexpr int kHeadlessFrames = 600;
// With a window this is only the starting value, which beginFrame may replace with the real frame
// time.
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
// How often a played level file is looked at for changes: four times a second.
constexpr int kReloadCheckFrames = 15;

// Accepts a number only when it fills the whole string: "12" passes, while "", "12x", " 12" and
// "+12" fail, and so does a value too big for T. After "12x" the 12 is already in out, so callers
// must look at the result before using it.
template <class T>
bool parseNumber(const std::string& s, T& out) {
  if (s.empty()) return false;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  auto [p, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && p == last;
}

// What the save store's writer thread has to say goes to the log on the frame thread.
class SaveReports : public System {
 public:
  void afterFrame(Engine& engine) override {
    if (auto* store = engine.service<SaveStore>()) store->deliverReports();
  }
};

// Every object name a script can tap: the names the title and every level scene
// build, found in a scratch engine with a store in memory (nothing is read from or
// written to the player's save).
std::set<std::string> tappableNames(const std::string& levelFile) {
  std::set<std::string> names;
  Engine::Options eo;
  // Headless, so that the walk through the scenes opens no window.
  eo.headless = true;
  Engine scratch(eo);
  scratch.log().setQuiet(true);
  scratch.provide<SaveStore>(
      std::make_shared<SaveStore>(SaveStore::openInMemory([](const std::string&) {})));
  installAdService(scratch);
  registerGameScenes(scratch);
  // Gathers the names after a scene load, before any frame has run; an object that appears only
  // during play is not found this way.
  auto collect = [&] {
    scratch.forEachObject([&](const GameObject& obj) { names.insert(obj.name); });
  };
  scratch.loadSceneNow(kTitleScene);
  collect();
  // The singleton is shared with the real game, not owned by the scratch engine, so the walk
  // leaves its last level in it. GameRun::start sets currentLevel and GameCleared again before it
  // loads a level.
  _Singleton& s = _Singleton::Instance();
  for (int level : levelCatalog().playableLevels()) {
    s.currentLevel = level;
    s.GameCleared = false;
    scratch.loadSceneNow(kLevelScene);
    collect();
  }
  // A level file played in place of a level brings its own piece names.
  if (!levelFile.empty() && levelCatalog().playFile(levelFile, nullptr)) {
    // This comes after the loop over the playable levels, so their own names are already in the
    // set when the file takes a level's place. A file that cannot be played adds nothing here;
    // start reports that error itself.
    s.currentLevel = levelCatalog().playedFileLevel().value_or(1);
    s.GameCleared = false;
    scratch.loadSceneNow(kLevelScene);
    collect();
  }
  return names;
}

// Strokes are named as they are drawn: "Drawing0", "Drawing1", ...
bool mayBeTapped(const std::set<std::string>& names, const std::string& name) {
  if (names.count(name)) return true;
  const std::string stroke = "Drawing";
  // The digits are required and nothing may follow them: "Drawing12" passes, "Drawing" and
  // "Drawing1a" do not. The number is not checked against the strokes that will really be drawn.
  return name.size() > stroke.size() && name.rfind(stroke, 0) == 0 &&
         name.find_first_not_of("0123456789", stroke.size()) == std::string::npos;
}

// The keys whose stored value changed since `before`, as the error line of a run that
// stopped says them.
std::string savedSince(const std::vector<Entry>& before) {
  SaveStore& store = progressStore();
  // Saves may still be queued for the writer thread, so they are flushed before the entries are
  // read.
  store.flush(2000);
  // Holds pointers into before, which must stay unchanged while this map is in use.
  std::map<std::string, const Entry*> old;
  for (const Entry& e : before) old[e.key] = &e;
  std::string changed;
  // Walks the keys present now, so a new key counts as changed. With a=1, b=2 before and a=1, b=3,
  // c=4 now, the text is "after saving " with b and c joined by a comma.
  for (const Entry& e : store.allEntries()) {
    auto it = old.find(e.key);
    if (it != old.end() && it->second->kind == e.kind && it->second->value == e.value) continue;
    changed += (changed.empty() ? "" : ", ") + printableText(e.key);
  }
  return changed.empty() ? "nothing was saved" : "after saving " + changed;
}

}  // namespace

std::string versionText() {
  return std::string("wick ") + WICK_VERSION;
}

std::string usageText() {
  // Some numbers here repeat values held elsewhere: 600 is kHeadlessFrames and 1..80 is the range
  // tested in parseArguments. Change them together.
  return "usage: wick [options]\n"
         "  --headless          run without a window or sound; frames are 1/60 s (deterministic)\n"
         "  --level N           start in level N (1..80) instead of the title\n"
         "  --level-file FILE   play a level file from anywhere; nothing is saved for it\n"
         "                      (in a window it reloads when the file changes)\n"
         "  --check-level FILE... check level files: one line per problem, exit 2 on any\n"
         "  --frames N          run N frames, then exit (headless default 600)\n"
         "  --script FILE       play input from a script file (JSON, version 1)\n"
         "  --record FILE       write your own input to FILE in the script form at exit\n"
         "  --save-dir DIR      keep the save (save.db) in DIR instead of the user's data "
         "directory\n"
         "  --seed N            seed of the random numbers (default 1)\n"
         "  --screen WxH        virtual screen size in pixels (default 1080x1920)\n"
         "  --screenshot FILE   write the last frame to a PNG at exit\n"
         "  --summary           print one JSON line describing the run at exit\n"
         "  --verbose           print every log line on stderr (else warnings and errors only)\n"
         "  --print-save        print every saved key as JSON, then exit\n"
         "  --cloud-dir DIR     keep cloud backups in the folder DIR (any synced folder)\n"
         "  --cloud-url URL     keep cloud backups in a WebDAV folder (https://...)\n"
         "  --no-ads            the advertising is never ready\n"
         "  --version           print the version\n"
         "  --help              show this text\n";
}

// Reads the arguments from left to right and stops at the first bad one. A repeated option
// overwrites its earlier value, except --check-level, which adds to its list. Even with --help or
// --version the remaining arguments must be valid.
std::optional<RunOptions> parseArguments(int argc, const char* const* argv, std::string* error) {
  RunOptions o;
  // An option where a value should be ("--screenshot --summary") is named in the error.
  std::string swallowed;
  // The caller may pass a null error. For "--screenshot --summary" the text becomes "--screenshot
  // needs a file, not the option --summary".
  auto fail = [&](const std::string& what) -> std::optional<RunOptions> {
    if (error) *error = what + (swallowed.empty() ? "" : ", not the option " + swallowed);
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it again as an option. It fails, leaving out and i alone, at the end of the line or before
    // something like "--summary". A bare "--" or a "-5" does count as a value.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      const std::string next = argv[i + 1];
      if (next.size() > 2 && next.rfind("--", 0) == 0) {
        swallowed = next;
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--summary") {
      o.summary = true;
    } else if (a == "--print-save") {
      o.printSave = true;
    } else if (a == "--no-ads") {
      o.noAds = true;
    } else if (a == "--cloud-dir") {
      if (!value(o.cloudDir) || o.cloudDir.empty()) return fail("--cloud-dir needs a directory");
    } else if (a == "--cloud-url") {
      if (!value(o.cloudUrl) || o.cloudUrl.empty()) {
        return fail("--cloud-url needs an address, for example https://host/dav/wick/");
      }
      if (o.cloudUrl.rfind("https://", 0) != 0 && o.cloudUrl.rfind("http://", 0) != 0) {
        return fail("--cloud-url needs an https:// address");
      }
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--level") {
      if (!value(v) || !parseNumber(v, o.level)) return fail("--level needs a level number");
      // The range test keeps 0 out, because a level above 0 is how later code knows the option was
      // given.
      if (o.level < 1 || o.level > 80) return fail("unknown level " + v + " (levels are 1..80)");
    } else if (a == "--level-file") {
      if (!value(o.levelFile) || o.levelFile.empty() || o.levelFile.rfind("--", 0) == 0)
        return fail("--level-file needs a file");
    } else if (a == "--check-level") {
      // Every argument up to the next option is a file.
      while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0)
        o.checkLevels.push_back(argv[++i]);
      // The loop stops at the next option, so "--check-level --summary" leaves the list empty and
      // ends here.
      if (o.checkLevels.empty()) return fail("--check-level needs one or more level files");
    } else if (a == "--frames") {
      // Zero is valid and runs no frame at all. A negative count is refused because a negative
      // frames value means that the option was not given.
      if (!value(v) || !parseNumber(v, o.frames) || o.frames < 0) {
        return fail("--frames needs a number of frames (0 or more)");
      }
    } else if (a == "--script") {
      if (!value(o.script) || o.script.empty()) return fail("--script needs a file");
    } else if (a == "--record") {
      if (!value(o.record) || o.record.empty()) return fail("--record needs a file");
    } else if (a == "--save-dir") {
      if (!value(o.saveDir) || o.saveDir.empty()) return fail("--save-dir needs a directory");
    } else if (a == "--seed") {
      if (!value(v) || !parseNumber(v, o.seed)) return fail("--seed needs a whole number");
    } else if (a == "--screenshot") {
      if (!value(o.screenshot) || o.screenshot.empty()) return fail("--screenshot needs a file");
    } else if (a == "--screen") {
      if (!value(v)) return fail("--screen needs WxH, for example 1080x1920");
      // Split at the first 'x': "1080x1920" gives 1080 and 1920. "1080x" leaves an empty height
      // and "1x2x3" leaves "2x3", both of which parseNumber refuses.
      const auto x = v.find('x');
      if (x == std::string::npos || !parseNumber(v.substr(0, x), o.screenWidth) ||
          !parseNumber(v.substr(x + 1), o.screenHeight) || o.screenWidth < 64 ||
          o.screenHeight < 64 || o.screenWidth > 8192 || o.screenHeight > 8192) {
        return fail("--screen needs WxH between 64 and 8192, for example 1080x1920");
      }
    } else {
      return fail("unknown option " + a + " (see --help)");
    }
  }
  // Tested after the loop, so the order of the two options does not matter.
  if (o.level > 0 && !o.levelFile.empty())
    return fail("--level and --level-file cannot be used together");
  return o;
}

// Gives an engine what the game needs before a scene is loaded. The directory is made before the
// log and the store open files in it, and the settings are installed before the advertising and
// the cloud read them.
void setUpGameEngine(Engine& engine, const std::filesystem::path& saveDir,
                     const RunOptions& options) {
  // GameRun::start has already called this before opening its window, so it must bear being called
  // twice; callers that come straight here depend on this call.
  registerGameContent();
  std::error_code ec;
  // The error_code form reports a failure in ec instead of throwing, and set-up goes on either
  // way.
  std::filesystem::create_directories(saveDir, ec);
  engine.log().setFile(saveDir / "wick.log", WICK_VERSION);
  installSettings(engine, saveDir);
  // The warning callback keeps a reference to the engine, so it must not be called after the
  // engine is gone.
  auto store = std::make_shared<SaveStore>(
      SaveStore::open(saveDir, [&engine](const std::string& line) { engine.log().warn(line); }));
  // Saves are committed on a thread of their own: no frame waits for the disk or a lock.
  store->startWriter();
  engine.provide<SaveStore>(store);
  engine.addSystem(std::make_unique<SaveReports>());
  LocalAdService& ads = installAdService(engine);
  ads.available = gameSettings().adsEnabled && !options.noAds;
  // The stand-in network advertises the game's own levels.
  ads.house = {"Wick", "80 levels of fire and wax: light every candle", "FireBall_0"};
  const Settings& settings = gameSettings();
  CloudOptions cloud;
  cloud.backend = settings.cloudBackend;
  cloud.dir = settings.cloudDir;
  cloud.url = settings.cloudUrl;
  cloud.credentials = settings.cloudCredentials;
  cloud.caFile = settings.cloudCaFile;
  // The command line wins over the settings file. With both options given, --cloud-url is applied
  // last, so the backend is "webdav". The credentials and the CA file still come from the
  // settings.
  if (!options.cloudDir.empty()) {
    cloud.backend = "directory";
    cloud.dir = options.cloudDir;
  }
  if (!options.cloudUrl.empty()) {
    cloud.backend = "webdav";
    cloud.url = options.cloudUrl;
  }
  installCloudStore(engine, saveDir, cloud);
  registerGameScenes(engine);
  _Singleton::Instance();
}

// Lets a level file be played with the player's real progress while new saves go to memory only.
// It needs the saved store in place first, so call it after setUpGameEngine and before progress is
// loaded or a scene starts.
void keepProgressInMemory(Engine& engine) {
  auto copy = std::make_shared<SaveStore>(
      SaveStore::openInMemory([&engine](const std::string& line) { engine.log().warn(line); }));
  for (const Entry& e : progressStore().allEntries()) {
    std::visit(
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          // The type held in the entry chooses the save call, which keeps its kind. The last
          // branch takes whatever is left, here the bool arrays, so a new type in Entry needs a
          // branch of its own.
          if constexpr (std::is_same_v<T, int32_t>) {
            copy->saveInt(e.key, value);
          } else if constexpr (std::is_same_v<T, float>) {
            copy->saveFloat(e.key, value);
          } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
            copy->saveIntArray(e.key, value);
          } else {
            copy->saveBoolArray(e.key, value);
          }
        },
        e.value);
  }
  // The swap comes last, because the loop above must still read from the saved store.
  engine.provide<SaveStore>(copy);
}

// Returns true only when the file had changed and could be read. An unchanged file gives false
// without a word; a non-empty message means it could not be reloaded, and the game goes on.
bool reloadPlayedLevel(Engine& engine, std::ostream& err) {
  std::string e;
  if (!levelCatalog().reloadPlayedFileIfChanged(&e)) {
    if (!e.empty()) err << "wick: " << e << "\n";
    return false;
  }
  engine.log().info("level file changed: " + levelCatalog().playedFile().string());
  // Changed and readable: the level starts again from it, as a replay would.
  if (engine.activeSceneName() == kLevelScene) {
    if (GameObject* o = engine.find("GameSystems")) {
      if (auto* gs = o->getComponent<GameSystems>()) gs->replay();
    }
  }
  return true;
}

std::string summaryLine(Engine& engine, int framesRun) {
  _Singleton& s = _Singleton::Instance();
  // The ordered form keeps the keys in the order they are set here, which a reader of the line can
  // rely on.
  nlohmann::ordered_json j;
  j["scene"] = engine.activeSceneName();
  j["currentLevel"] = s.currentLevel;
  j["GameCleared"] = s.GameCleared;
  j["currentMenu"] = menuSelectName(s.currentMenu);
  j["BreakerRemnants"] = s.BreakerRemnants;
  j["TimerBombRemnants"] = s.TimerBombRemnants;
  j["PencilRemnants"] = s.PencilRemnants;
  j["resetCount"] = s.resetCount;
  j["frames"] = framesRun;
  if (GameObject* ball = engine.find("FireBall")) {
    j["fireBall"] = {ball->position().x, ball->position().y};
  } else {
    // The key is written even when the scene has no ball, so the line has the same fields in every
    // scene.
    j["fireBall"] = nullptr;
  }
  j["BombsInScreen"] = s.BombsInScreen;
  j["MaxLevelCleared"] = s.MaxLevelCleared;
  j["playerMaxScoreSUMRecord"] = s.playerMaxScoreSUMRecord;
  j["ResultScoreSum"] = s.ResultScoreSum;
  // The screen fit: the play camera's and the UI camera's sizes.
  j["cameras"] = {{"Main Camera", engine.camera().orthographicSize},
                  {"Camera", engine.camera().uiOrthographicSize}};
  return j.dump();
}

std::string saveDumpJson(const std::filesystem::path& saveDir) {
  // A look only: the save stays exactly as it is.
  SaveStore store = SaveStore::openForReading(
      saveDir, [](const std::string& line) { std::fprintf(stderr, "wick: %s\n", line.c_str()); });
  // Made an object from the start, so that an empty save prints {} and not null.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const Entry& e : store.allEntries()) {
    nlohmann::ordered_json v;
    v["kind"] = kindName(e.kind);
    std::visit(
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, float>) {
            // The widened float shows its exact stored value: 0.1f prints as 0.10000000149011612.
            v["value"] = static_cast<double>(value);
          } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
            std::vector<bool> copy = value;
            v["value"] = copy;
          } else {
            v["value"] = value;
          }
        },
        e.value);
    // Keys are bytes: what is not UTF-8 is shown escaped.
    j[printableText(e.key)] = v;
  }
  // dump throws on text that is not valid UTF-8, so the escaping of the keys above must stay.
  return j.dump();
}

int runGame(const RunOptions& o, std::ostream& out, std::ostream& err) {
  int code = 0;
  // A null run is not always an error: code is 0 after --help, for example, and 2 after a refusal.
  std::unique_ptr<GameRun> run = GameRun::start(o, out, err, code);
  if (!run) return code;
  while (run->frame()) {
  }
  return run->finish();
}

GameRun::GameRun(const RunOptions& o, std::ostream& out, std::ostream& err)
    : options_(o), out_(out), err_(err) {}

GameRun::~GameRun() = default;

// Works in stages: requests that only print, checks that touch no save, then the engine, the save
// and the first scene. It returns null whenever there is nothing to play, with the exit code in
// code.
std::unique_ptr<GameRun> GameRun::start(const RunOptions& o, std::ostream& out, std::ostream& err,
                                        int& code) {
  code = 0;
  if (o.help) {
    out << usageText();
    return nullptr;
  }
  if (o.version) {
    out << versionText() << "\n";
    return nullptr;
  }
  if (!o.checkLevels.empty()) {
    // The designer's check: one line per problem on stdout, exit 2 when there is any.
    bool problems = false;
    // Later files are still checked after one has problems, so a single call lists them all.
    for (const std::string& file : o.checkLevels) {
      for (const std::string& line : checkLevelFile(file)) {
        out << line << "\n";
        problems = true;
      }
    }
    code = problems ? 2 : 0;
    return nullptr;
  }
  const std::filesystem::path saveDir =
      o.saveDir.empty() ? defaultSaveDir() : std::filesystem::path(o.saveDir);
  // Answered before the search for the data folder, so a save can be printed without one.
  if (o.printSave) {
    out << saveDumpJson(saveDir) << "\n";
    return nullptr;
  }
  // From here until the run is ready, every early return is a refusal and leaves with 2; the end
  // of the function sets 0 again.
  code = 2;
  // Nothing can be played without the data folder: say where it was looked for, save nothing.
  if (std::string tried; !findAssetDir(&tried)) {
    err << "wick: no data folder found (looked in " << tried << ")\n";
    return nullptr;
  }
  // Only a level with a file that reads can be played.
  if (o.level > 0) {
    // A catalog of its own, used only for this check, leaves the shared one untouched.
    LevelCatalog levels;
    std::string e;
    if (!levels.level(o.level, &e)) {
      err << "wick: level " << o.level << " cannot be played: " << e << "\n";
      return nullptr;
    }
  }
  if (!o.levelFile.empty()) {
    std::string e;
    // Only tries the file, so that a bad one is refused before the engine and the save are set up;
    // playFile below puts it in play.
    if (!loadLevelFile(o.levelFile, 0, &e)) {
      err << "wick: " << e << "\n";
      return nullptr;
    }
  }
  // What is built from here on belongs to run, so an early return also takes down the engine and
  // window made so far.
  std::unique_ptr<GameRun> run(new GameRun(o, out, err));
  // A reference to the member, so the script loaded below stays with the run.
  std::optional<InputScript>& script = run->script_;
  if (!o.script.empty()) {
    std::string e;
    script = InputScript::load(o.script, &e);
    if (!script) {
      err << "wick: " << e << "\n";
      return nullptr;
    }
    // A tap on a name no scene ever has is refused before anything is played or saved.
    const std::set<std::string> names = tappableNames(o.levelFile);
    for (const ScriptEvent& ev : script->events) {
      if (ev.type != ScriptEvent::Type::Tap || mayBeTapped(names, ev.target)) continue;
      err << "wick: " << o.script << ": frame " << ev.frame << ": no scene of the game has \""
          << printableText(ev.target) << "\" to tap (see the README for the names)\n";
      return nullptr;
    }
  }

  // The window paints every sprite as it opens: the game's pictures must be known first.
  registerGameContent();
  Engine::Options eo;
  eo.seed = o.seed;
  eo.headless = o.headless;
  run->engine_ = std::make_unique<Engine>(eo);
  Engine& engine = *run->engine_;
  engine.log().setVerbose(o.verbose);
  engine.camera().screenWidth = static_cast<float>(o.screenWidth);
  engine.camera().screenHeight = static_cast<float>(o.screenHeight);

  if (!o.headless) {
    std::string e;
    run->window_ = makeWindowFrontEnd(engine, WindowOptions{}, &e);
    if (!run->window_) {
      err << "wick: " << e << "\n";
      return nullptr;
    }
  } else {
    // Without a window, a link is only noted in the log and no browser opens.
    engine.setUrlOpener(
        [&engine](const std::string& url) { engine.log().info("would open " + url); });
  }

  setUpGameEngine(engine, saveDir, o);
  // What the save holds before the run: a script that fails mid-run says what changed.
  if (script) run->before_ = progressStore().allEntries();
  if (!o.headless)
    engine.setAudio(
        makeMixerAudio([&engine](const std::string& l) { engine.log().info(l); }, !o.verbose));
  applySoundSettings(engine);

  int startLevel = o.level;
  if (!o.levelFile.empty()) {
    std::string e;
    if (!levelCatalog().playFile(o.levelFile, &e)) {
      err << "wick: " << e << "\n";
      return nullptr;
    }
    // Safe to dereference only because playFile has just succeeded. The level was 0 until now,
    // since --level and --level-file exclude each other.
    startLevel = *levelCatalog().playedFileLevel();
    keepProgressInMemory(engine);
  }
  if (startLevel > 0) {
    // Start as the title would leave things, then go straight to the level.
    _Singleton& s = _Singleton::Instance();
    // Loaded before the next two lines, so that saved progress cannot replace the level asked for.
    LoadSavedProgress(s, progressStore());
    s.currentLevel = startLevel;
    s.GameCleared = false;
    engine.loadSceneNow(kLevelScene);
  } else {
    engine.loadSceneNow(kTitleScene);
  }

  // --frames 90 gives 90, a headless run without it 600, and a window without it -1, which frame
  // reads as no limit.
  run->frames_ = o.frames >= 0 ? o.frames : (o.headless ? kHeadlessFrames : -1);
  if (script) run->player_.emplace(*script);
  code = 0;
  return run;
}

// Plays one frame: gets the input, lets a script replace it, records it, then runs the engine.
// Once it has returned false it keeps doing so.
bool GameRun::frame() {
  if (over_) return false;
  // frame_ counts finished frames from 0, so with a limit of 2 the third call stops without
  // running anything.
  if (frames_ >= 0 && frame_ >= frames_) {
    over_ = true;
    return false;
  }
  const RunOptions& o = options_;
  Engine& engine = *engine_;
  InputState input;
  float dt = kHeadlessFrameTime;
  if (window_) {
    // A window that ends the run is no failure: failed_ stays false, and finish still writes the
    // screenshot, record and summary.
    if (!window_->beginFrame(engine, input, dt)) {
      over_ = true;
      return false;
    }
#if defined(__EMSCRIPTEN__)
    // The page's frames come as the browser pleases: a script keeps to its own frames.
    if (player_) dt = kHeadlessFrameTime;
#endif
  }
  if (player_) {
    std::string e;
    // Asked before runFrame, so the script sees the scene as the previous frame left it.
    InputState scripted = player_->inputFor(frame_, engine, &e);
    if (!e.empty()) {
      // Only what the run had already saved stays; nothing else is written.
      err_ << "wick: " << o.script << ": " << e << "; the run stopped at frame " << frame_ << ", "
           << savedSince(before_) << "; no screenshot, record or summary written\n";
      // Makes finish return 3 before it writes anything.
      failed_ = true;
      over_ = true;
      return false;
    }
    // A script drives the touch; the window still delivers its keys.
    scripted.keyDown[static_cast<size_t>(Key::Escape)] |= input.pressed(Key::Escape);
    // Replaces the window's own touches and other keys; only Escape was carried over.
    input = scripted;
  }
  // A level file played in a window follows the designer's edits.
  if (window_ && !o.levelFile.empty() && frame_ % kReloadCheckFrames == 0)
    reloadPlayedLevel(engine, err_);
  // Recorded after the script's input is merged and before frame_ goes up, so the file holds what
  // the engine gets under the number of this frame.
  if (!o.record.empty()) recorder_.record(frame_, input, engine.camera());
  engine.runFrame(dt, input);
  if (window_) window_->endFrame(engine);
  ++frame_;
  // Checked after the count, so the frame that asked to quit is included in the summary.
  if (engine.quitRequested()) {
    over_ = true;
    return false;
  }
  return true;
}

// Call once, after frame has returned false. It gives 3 for a script that failed mid-run, 1 when a
// file could not be written and 0 otherwise. A failed screenshot does not keep the record or the
// summary from being written.
int GameRun::finish() {
  if (failed_) return 3;
  const RunOptions& o = options_;
  Engine& engine = *engine_;
  int code = 0;
  if (!o.screenshot.empty()) {
    std::string e;
    const bool ok = window_ ? window_->screenshot(o.screenshot, &e)
                            : renderScreenshot(engine, o.screenshot, &e);
    if (!ok) {
      err_ << "wick: " << e << "\n";
      if (code == 0) code = 1;
    }
  }
  if (!o.record.empty()) {
    std::string e;
    if (!recorder_.save(o.record, &e)) {
      err_ << "wick: " << e << "\n";
      if (code == 0) code = 1;
    }
  }
  if (o.summary) out_ << summaryLine(engine, frame_) << "\n";
  return code;
}

}  // namespace wick
