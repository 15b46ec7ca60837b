// Saves through the writer thread: the game's view never waits, the file gets every value in
// order, and a store that another program holds busy keeps the newest values until it is free.

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "store_test_support.h"

namespace wick {
namespace {

size_t countContaining(const test::LogLines& log, const std::string& text) {
  return static_cast<size_t>(std::count_if(log.lines.begin(), log.lines.end(), [&](const auto& l) {
    return l.find(text) != std::string::npos;
  }));
}

// Another program's connection that holds the save file's write lock while it lives.
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& file) {
    sqlite3_open(file.c_str(), &db_);
    locked_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~LockHolder() { release(); }
  void release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }
  bool locked() const { return locked_; }

 private:
  sqlite3* db_ = nullptr;
  bool locked_ = false;
};

TEST(SaveWriter, LoadsSeeEverySaveAtOnceAndTheFileGetsTheNewestOfEach) {
  test::TempDir dir;
  {
    SaveStore before = SaveStore::open(dir.path());
    ASSERT_TRUE(before.saveInt("kept", 7));
  }
  test::LogLines log;
  {
    SaveStore store = SaveStore::open(dir.path(), log.sink());
    store.startWriter();
    EXPECT_EQ(store.loadInt("kept"), 7) << "values on disk load from memory too";
    for (int32_t i = 1; i <= 50; ++i) {
      ASSERT_TRUE(store.saveInt("currentLevel", i));
      ASSERT_TRUE(store.saveIntArray("row", std::vector<int32_t>(61, i)));
      ASSERT_EQ(store.loadInt("currentLevel"), i);
    }
    ASSERT_TRUE(store.saveFloat("buffer", 2.5f));
    EXPECT_TRUE(store.hasKey("buffer"));
    const std::vector<Entry> entries = store.allEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].key, "buffer");
    EXPECT_EQ(entries[3].key, "row");
    EXPECT_TRUE(store.flush(5000));
    EXPECT_EQ(store.pendingSaves(), 0u);
    ASSERT_TRUE(store.saveInt("last", 1));  // committed when the store closes
  }
  EXPECT_TRUE(log.lines.empty()) << log.joined();
  SaveStore after = SaveStore::open(dir.path());
  EXPECT_EQ(after.loadInt("currentLevel"), 50);
  EXPECT_EQ(after.loadIntArray("row"), std::vector<int32_t>(61, 50));
  EXPECT_EQ(after.loadFloat("buffer"), 2.5f);
  EXPECT_EQ(after.loadInt("kept"), 7);
  EXPECT_EQ(after.loadInt("last"), 1);
}

TEST(SaveWriter, ABusyStoreKeepsTheNewestValuesInOrderAndSaysSoOnce) {
  test::TempDir dir;
  test::LogLines log;
  SaveStore store = SaveStore::open(dir.path(), log.sink());
  ASSERT_EQ(store.mode(), SaveStore::Mode::Disk);
  store.startWriter();
  LockHolder other(dir.saveFile());
  ASSERT_TRUE(other.locked());
  // The level clear's four keys, several times over, while the other program holds the
  // lock: every save is taken at once (a save that waited for the lock would fail here
  // after the store's busy timeout, and its value would be lost).
  for (int32_t round = 1; round <= 4; ++round) {
    ASSERT_TRUE(store.saveBoolArray("LevelCleared", std::vector<bool>(1000, round % 2 == 0)));
    ASSERT_TRUE(store.saveInt("currentLevel", round));
    ASSERT_TRUE(store.saveBoolArray("TutorialOnce", {true, false, round > 2}));
    ASSERT_TRUE(store.saveInt("MaxLevelCleared", round));
    EXPECT_EQ(store.loadInt("currentLevel"), round);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a few attempts fail
  EXPECT_FALSE(store.flush(50));
  EXPECT_EQ(store.pendingSaves(), 4u) << "the newest value of each key waits";
  store.deliverReports();
  EXPECT_EQ(countContaining(log, "is busy"), 1u) << log.joined();
  {
    SaveStore reader = SaveStore::open(dir.path());
    EXPECT_FALSE(reader.hasKey("currentLevel")) << "nothing is committed while locked";
  }

  other.release();
  ASSERT_TRUE(store.flush(5000));
  EXPECT_EQ(countContaining(log, "is busy"), 1u) << log.joined();
  EXPECT_EQ(countContaining(log, "free again"), 1u) << log.joined();
  SaveStore after = SaveStore::open(dir.path());
  EXPECT_EQ(after.loadInt("currentLevel"), 4);
  EXPECT_EQ(after.loadInt("MaxLevelCleared"), 4);
  EXPECT_EQ(after.loadBoolArray("LevelCleared"), std::vector<bool>(1000, true));
  EXPECT_EQ(after.loadBoolArray("TutorialOnce"), (std::vector<bool>{true, false, true}));
}

TEST(SaveWriter, ClosingWhileTheStoreStaysBusyGivesUpAfterAWhileAndSaysWhatWasLost) {
  test::TempDir dir;
  test::LogLines log;
  {
    SaveStore first = SaveStore::open(dir.path());
    ASSERT_TRUE(first.saveInt("currentLevel", 3));
  }
  LockHolder other(dir.saveFile());
  ASSERT_TRUE(other.locked());
  {
    SaveStore store = SaveStore::open(dir.path(), log.sink());
    store.startWriter();
    ASSERT_TRUE(store.saveInt("currentLevel", 9));
    EXPECT_EQ(store.loadInt("currentLevel"), 9);
  }
  EXPECT_EQ(countContaining(log, "stayed busy; 1 values could not be saved"), 1u) << log.joined();
  other.release();
  SaveStore after = SaveStore::open(dir.path(), log.sink());
  EXPECT_EQ(after.loadInt("currentLevel"), 3) << "the file keeps its last committed value";
}

}  // namespace
}  // namespace wick
