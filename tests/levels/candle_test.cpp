// The candle goal: record updates and their save order, the title's decoration
// candle, the flame's delayed sound, the fire ball's tuning and the fading light.

#include "level/candle.h"

#include <sqlite3.h>

#include "level_fixture.h"
#include "state/saved_progress.h"
#include "support/level_files.h"

namespace wick::testing {
namespace {

// Every write to the save file, in order, seen through triggers on its table.
class SaveJournal {
 public:
  explicit SaveJournal(const std::filesystem::path& file) {
    if (sqlite3_open(file.string().c_str(), &db_) != SQLITE_OK) return;
    ok_ = exec("CREATE TABLE IF NOT EXISTS journal(key TEXT)") &&
          exec(
              "CREATE TRIGGER IF NOT EXISTS j_ins AFTER INSERT ON entries "
              "BEGIN INSERT INTO journal VALUES (new.key); END") &&
          exec(
              "CREATE TRIGGER IF NOT EXISTS j_upd AFTER UPDATE ON entries "
              "BEGIN INSERT INTO journal VALUES (new.key); END");
  }
  ~SaveJournal() { sqlite3_close(db_); }
  bool ok() const { return ok_; }
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT key FROM journal ORDER BY rowid", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
      out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
  }

 private:
  bool exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3* db_ = nullptr;
  bool ok_ = false;
};

class CandleTest : public LevelTest {
 protected:
  void SetUp() override {
    load(kEmptyField);
    candle = engine.find("Candle")->getComponent<Candle>();
    GameObject* ball = engine.find("FireBall");
    fire = ball->getComponent<Collider>();
    // The ball stays put: contacts are delivered by hand.
    ball->getComponent<RigidBody>()->setBodyType(BodyType::Static);
    ball->setPosition({2.0f, 3.0f});
    record().GameCleared = false;
    std::fill(record().LevelCleared.begin(), record().LevelCleared.end(), false);
  }
  Candle* candle = nullptr;
  Collider* fire = nullptr;
};

TEST_F(CandleTest, ClearUpdatesTheRecord) {
  struct Case {
    std::vector<int> clearedBefore;
    int level;
    int maxBefore, maxAfter;
    std::array<bool, 3> tutorialOnce;
  };
  const Case cases[] = {
      {{}, 3, 0, 3, {false, false, false}},
      {{3}, 2, 3, 3, {false, false, false}},
      // The lesson flags are derived again from every clear.
      {{1}, 5, 1, 5, {true, false, false}},
      {{11, 21}, 7, 21, 21, {false, true, true}},
      {{1, 11, 21}, 40, 21, 40, {true, true, true}},
      // A level number outside the array marks nothing; the scan keeps what it finds.
      {{}, 5000, 9, 9, {false, false, false}},
  };
  for (const Case& c : cases) {
    _Singleton& r = record();
    std::fill(r.LevelCleared.begin(), r.LevelCleared.end(), false);
    std::fill(r.TutorialOnce.begin(), r.TutorialOnce.end(), false);
    for (int l : c.clearedBefore) r.LevelCleared[static_cast<size_t>(l)] = true;
    r.MaxLevelCleared = c.maxBefore;
    r.GameCleared = false;
    r.currentLevel = c.level;
    candle->onTriggerEnter(*fire);
    EXPECT_TRUE(r.GameCleared) << "level " << c.level;
    EXPECT_EQ(flagAt(r.LevelCleared, c.level), c.level < 1000) << "level " << c.level;
    EXPECT_EQ(r.MaxLevelCleared, c.maxAfter) << "level " << c.level;
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(r.TutorialOnce[i], c.tutorialOnce[i]) << "level " << c.level << " flag " << i;
    EXPECT_EQ(progressStore().loadInt("MaxLevelCleared"), c.maxAfter) << "level " << c.level;
  }
}

TEST_F(CandleTest, SavesInOrderAndAgainOnASecondContact) {
  SaveJournal journal(saveDir() / "save.db");
  ASSERT_TRUE(journal.ok()) << "the save file has no table of entries to watch";
  record().currentLevel = 4;
  candle->onTriggerEnter(*fire);
  ASSERT_TRUE(progressStore().flush(5000));  // the writer thread commits in order
  const std::vector<std::string> once{"LevelCleared", "currentLevel", "TutorialOnce",
                                      "MaxLevelCleared"};
  EXPECT_EQ(journal.keys(), once);
  const auto before = record().LevelCleared;
  candle->onTriggerEnter(*fire);
  ASSERT_TRUE(progressStore().flush(5000));
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(journal.keys(), twice);
  EXPECT_EQ(record().LevelCleared, before);
  EXPECT_EQ(record().MaxLevelCleared, 4);
}

TEST_F(CandleTest, OnlyFireLightsAndTheTitleCandleChangesNothing) {
  SaveJournal journal(saveDir() / "save.db");
  ASSERT_TRUE(journal.ok());
  GameObject* flame = candle->CandleFire;
  ASSERT_FALSE(flame->activeSelf());
  // Anything not tagged "Fire" is ignored.
  fire->gameObject().tag = "Untagged";
  candle->onTriggerEnter(*fire);
  EXPECT_FALSE(flame->activeSelf());
  fire->gameObject().tag = "Fire";
  candle->gameObject().name = "CandleTitle";
  candle->onTriggerEnter(*fire);
  EXPECT_TRUE(flame->activeSelf());
  EXPECT_FALSE(record().GameCleared);
  EXPECT_FALSE(flagAt(record().LevelCleared, kEmptyField));
  EXPECT_TRUE(journal.keys().empty());
}

TEST_F(CandleTest, FlameSoundComesAfterEightTenthsOfASecond) {
  candle->onTriggerEnter(*fire);
  auto* sound = candle->CandleFire->getComponent<AudioSource>();
  frames(1);  // the flame starts
  frames(44);
  EXPECT_EQ(sound->playCount(), 0) << "at 0.75 s";
  frames(6);
  EXPECT_EQ(sound->playCount(), 1) << "at 0.85 s";
  frames(120);
  EXPECT_EQ(sound->playCount(), 1);
}

TEST_F(CandleTest, TheBallFallingIntoTheCandleClearsTheLevel) {
  GameObject* ball = engine.find("FireBall");
  ball->getComponent<RigidBody>()->setBodyType(BodyType::Dynamic);
  ball->setPosition({0.0f, 1.0f});
  engine.find("Candle")->setPosition({0.0f, -0.5f});
  // The empty field's number lies past the game's levels, which are never recorded
  // as cleared: the clear is booked as level 5's.
  record().currentLevel = 5;
  frames(90);
  EXPECT_TRUE(record().GameCleared);
  EXPECT_TRUE(flagAt(record().LevelCleared, 5));
  EXPECT_FALSE(flagAt(record().LevelCleared, kEmptyField));
}

TEST_F(LevelTest, FireBallTakesItsMassAndTorqueFromTheLevelFile) {
  LevelFiles files;
  files.play(R"({"level": 54, "fireBall": {"at": [-1.5, 3.3], "mass": 50, "torque": -10},
                 "pieces": []})");
  load(54);
  frames(3);
  auto* rb = engine.find("FireBall")->getComponent<RigidBody>();
  EXPECT_FLOAT_EQ(rb->mass(), 50.0f);
  EXPECT_EQ(rb->constantTorque(), -10.0f);
  EXPECT_LT(rb->angularVelocity(), 0.0f);
}

TEST(LightFade, LastsLongerAtLowFrameRatesAndSkipsEmptyFrames) {
  struct Case {
    float dt;
    int frames;  // frames until the light is gone
  };
  // Each frame takes 49 * 0.0001 / dt off an intensity of 7.
  for (const Case& c : {Case{1.0f / 60.0f, 24}, Case{1.0f / 30.0f, 48}}) {
    Engine e;
    e.log().setQuiet(true);
    GameObject& o = e.createObject("Flash");
    o.addComponent<Light>();
    auto& fade = o.addComponent<lightScript>();
    e.runFrame(0.0f, {});  // a frame of no time changes nothing
    EXPECT_TRUE(fade.Impact);
    EXPECT_EQ(fade.Sqr, 49.0f);
    EXPECT_EQ(o.getComponent<Light>()->intensity, 7.0f);
    int n = 0;
    while (e.findAny("Flash") && n < 500) {
      e.runFrame(c.dt, {});
      ++n;
    }
    EXPECT_EQ(n, c.frames) << "dt " << c.dt;
  }
}

}  // namespace
}  // namespace wick::testing
