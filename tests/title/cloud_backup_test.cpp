// Cloud backup and restore: the record's text, the checks a restore makes before it
// changes anything, the folder store, and a backup carried to a fresh install by the
// game binary itself.

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/cloud_store.h"
#include "state/cloud_record.h"
#include "support/wick_process.h"
#include "title/title_screen.h"
#include "title_fixture.h"

namespace wick::testing {
namespace {

// Exercises cloud backup at three levels: the record's text alone, the title's windows driven by
// taps, and the game binary run over one shared folder. A single good record is the base for
// nearly all the bad texts, and the same table of bad texts serves both the reader test and the
// window test. The window tests seed the save store before the title loads, then compare the
// running record with what was saved. The folder store is also tested directly, where reports to
// its handlers wait until its update is called.
_SingletonCloud sampleRecord() {
  _SingletonCloud r;
  r.currentLevel = 3;
  r.LevelCleared[0] = r.LevelCleared[1] = r.LevelCleared[2] = true;
  r.playerMaxScoreRecord[1] = 120;
  r.playerMaxScoreRecord[2] = 640;
  r.TutorialOnce = {true, false, false};
  return r;
}

TEST(CloudRecord, TextHasTheMembersInOrderWithoutWhitespaceAndReadsBack) {
  const std::string text = CloudRecordToJson(sampleRecord());
  // rfind with position 0 can match at the start alone, so this is a prefix test. A failure prints
  // 80 characters instead of a text with a thousand flags in it.
  EXPECT_EQ(text.rfind(R"({"currentLevel":3,"LevelCleared":[true,true,true,false,false,)", 0), 0u)
      << text.substr(0, 80);
  // The leading "]," ties the scores to the end of the array before them, so this checks the order
  // of the members as well as the values at indexes 0 to 2.
  EXPECT_NE(text.find(R"(],"playerMaxScoreRecord":[0,120,640,0,)"), std::string::npos);
  const std::string end = R"(],"TutorialOnce":[true,false,false]})";
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  // The record holds just numbers and flags, so a blank found here could come from nothing but the
  // formatting.
  EXPECT_EQ(text.find_first_of(" \t\r\n"), std::string::npos);

  std::string error;
  const auto back = ReadCloudRecord(text, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->currentLevel, 3);
  EXPECT_EQ(back->LevelCleared, sampleRecord().LevelCleared);
  EXPECT_EQ(back->playerMaxScoreRecord, sampleRecord().playerMaxScoreRecord);
  EXPECT_EQ(back->TutorialOnce, sampleRecord().TutorialOnce);
}

// A good text with one member replaced (or removed when `value` is null).
std::string with(const std::string& member, const nlohmann::ordered_json& value) {
  // The ordered variant keeps members in the order they were written. The plain json type would
  // sort them by name, and the altered text would then differ from a real backup in more than the
  // one member.
  auto j = nlohmann::ordered_json::parse(CloudRecordToJson(sampleRecord()));
  // A null stands for removal, so this helper cannot produce a member whose value is a JSON null.
  if (value.is_null()) {
    j.erase(member);
  } else {
    j[member] = value;
  }
  return j.dump();
}

// One refused text. `what` labels the case in failure messages, and `says` is searched for as a
// substring, in the reader's error and again in the engine's log, so the wording around it is free
// to change.
struct BadText {
  const char* what;
  std::string text;
  const char* says;  // part of the one-line error
};

// Builds the refused texts, each with one fault, so that the expected message can come from one
// check. The array lengths miss by one element (999 for 1000, 62 for 61, 2 for 3), which an
// approximate length check would let through.
std::vector<BadText> badTexts() {
  using J = nlohmann::ordered_json;
  std::vector<bool> cleared999(999, false);
  J bools999 = J::array();
  // The loop variable is a plain bool, so the bit proxy of vector<bool> is converted before it
  // reaches the JSON array.
  for (bool b : cleared999) bools999.push_back(b);
  J scores62 = J::array();
  for (int i = 0; i < 62; ++i) scores62.push_back(0);
  J scoresWithText = J::array();
  // The array has the right 61 elements, so the length check passes and the error has to name the
  // element at fault, here index 7.
  for (int i = 0; i < 61; ++i) scoresWithText.push_back(i == 7 ? J("7") : J(0));
  J scoresNegative = J::array();
  for (int i = 0; i < 61; ++i) scoresNegative.push_back(i == 4 ? -5 : 0);
  J scoresHuge = J::array();
  // 4294967296 is 2 to the power 32. Narrowed to 32 bits it would become 0, an ordinary score, so
  // the range has to be checked before the value is converted.
  for (int i = 0; i < 61; ++i) scoresHuge.push_back(i == 4 ? J(4294967296LL) : J(0));
  J clearedNumbers = J::array();
  // With the right count of 1000, the reader gets as far as the elements and stops at the first
  // one, hence "element 0" in the expected error.
  for (int i = 0; i < 1000; ++i) clearedNumbers.push_back(1);
  std::string tenMegabytes = CloudRecordToJson(sampleRecord());
  // The padding goes in just before the closing brace, so the text stays valid JSON with one extra
  // member. Extra members are accepted, which leaves the size of over 10 MB as the reason to
  // refuse it.
  tenMegabytes.insert(tenMegabytes.size() - 1, ",\"pad\":\"" + std::string(10 << 20, 'x') + "\"");
  // The text cut at 500 characters ends inside LevelCleared, whose thousand flags take several
  // thousand characters, so the JSON is left unclosed.
  return {
      {"not JSON", "hello cloud", "not JSON"},
      {"cut short", CloudRecordToJson(sampleRecord()).substr(0, 500), "not JSON"},
      {"empty", "", "not JSON"},
      {"an array", "[1,2,3]", "not a JSON object"},
      {"no currentLevel", with("currentLevel", nullptr), "currentLevel is missing"},
      {"no LevelCleared", with("LevelCleared", nullptr), "LevelCleared is missing"},
      {"no playerMaxScoreRecord", with("playerMaxScoreRecord", nullptr),
       "playerMaxScoreRecord is missing"},
      {"no TutorialOnce", with("TutorialOnce", nullptr), "TutorialOnce is missing"},
      {"999 levels", with("LevelCleared", bools999), "999 elements, not 1000"},
      {"62 best scores", with("playerMaxScoreRecord", scores62), "62 elements, not 61"},
      {"2 tutorial flags", with("TutorialOnce", J::array({true, false})), "2 elements, not 3"},
      {"level as text", with("currentLevel", "3"), "currentLevel is not a whole number"},
      {"level as fraction", with("currentLevel", 3.5), "currentLevel is not a whole number"},
      {"level 0", with("currentLevel", 0), "currentLevel is 0"},
      {"level 81", with("currentLevel", 81), "currentLevel is 81"},
      {"cleared flags as numbers", with("LevelCleared", clearedNumbers), "element 0 is not true"},
      {"best score as text", with("playerMaxScoreRecord", scoresWithText), "element 7"},
      {"negative best score", with("playerMaxScoreRecord", scoresNegative), "element 4"},
      {"best score past 32 bits", with("playerMaxScoreRecord", scoresHuge), "element 4"},
      {"tutorial flags as object", with("TutorialOnce", J::object()), "not an array"},
      {"10 MB", tenMegabytes, "more than the"},
  };
}

TEST(CloudRecord, BadTextsAreRefusedWithOneLineNamingTheFault) {
  for (const BadText& c : badTexts()) {
    // Declared inside the loop so that a message left by one case cannot satisfy the next.
    std::string error;
    EXPECT_FALSE(ReadCloudRecord(c.text, &error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
  }
  // Members of other names do not matter.
  std::string error;
  // Here the helper adds a member instead of replacing one, and the record must still be read.
  EXPECT_TRUE(ReadCloudRecord(with("extra", 5), &error)) << error;
}

// ---- The windows ----

class CloudTitleTest : public TitleTest {
 protected:
  // Progress as a first device might have it, saved and loaded by the title.
  void seedDevice() {
    // Call this before loadTitle, since the title takes its progress from the store as it loads.
    // The sizes 1000 and 61 are the ones the record reader insists on.
    std::vector<bool> cleared(1000, false);
    for (int l = 0; l <= 4; ++l) cleared[static_cast<size_t>(l)] = true;
    // Index 0 stays 0 and levels 1 to 4 get scores that add up to 900 + 1500 + 2500 + 700 = 5600,
    // the sum a later test expects.
    std::vector<int32_t> best(61, 0);
    best[1] = 900;
    best[2] = 1500;
    best[3] = 2500;
    best[4] = 700;
    store().saveInt("currentLevel", 4);
    store().saveBoolArray("LevelCleared", cleared);
    store().saveIntArray("playerMaxScoreRecord", best);
    store().saveBoolArray("TutorialOnce", {true, true, false});
  }
  // Taps in the order given. The order matters, because a later button sits in a window that an
  // earlier tap opened.
  void press(std::initializer_list<const char*> names) {
    for (const char* n : names) tap(n);
  }
  // What the file holds once the store's writer has committed everything handed to it.
  std::string saved() {
    // Without the flush the dump could show the file as it was before the latest changes. This is
    // EXPECT because the ASSERT macros return without a value and cannot be used in a function
    // that returns a string.
    EXPECT_TRUE(store().flush(5000));
    return saveDumpJson(dir.path());
  }
};

TEST_F(CloudTitleTest, RestoreBeforeAnyBackupOrOfABadTextChangesNothing) {
  seedDevice();
  loadTitle();
  frames(60);
  // A reloaded scene would build this object anew with another id, so an unchanged id shows that
  // the title was left running.
  const uint64_t titleId = object("GameStartSystem").id();
  const std::string before = saved();
  // This has to be a copy: record() gives access to the live object, and a reference would be
  // compared with itself below.
  const _Singleton copy = record();

  // The first case stands for a cloud that was never written to. Its text is not stored, and as
  // there is no expected message, the log check is skipped for index 0.
  std::vector<BadText> cases = {{"no backup yet", "", ""}};
  for (BadText& c : badTexts()) cases.push_back(std::move(c));
  for (size_t i = 0; i < cases.size(); ++i) {
    const BadText& c = cases[i];
    if (i > 0) cloudStore().setString(record().kKeySingleton, c.text);
    press({"CloudButton", "RestoreButton", "YesButton"});
    // A refused restore leaves the question open, whereas a successful one reloads the title with
    // its windows hidden.
    EXPECT_TRUE(shown("ConfirmWindow")) << c.what;
    EXPECT_EQ(object("GameStartSystem").id(), titleId) << c.what << ": the title was reloaded";
    EXPECT_EQ(record().currentLevel, copy.currentLevel) << c.what;
    EXPECT_EQ(record().LevelCleared, copy.LevelCleared) << c.what;
    EXPECT_EQ(record().playerMaxScoreRecord, copy.playerMaxScoreRecord) << c.what;
    EXPECT_EQ(record().TutorialOnce, copy.TutorialOnce) << c.what;
    EXPECT_EQ(saved(), before) << c.what;
    if (i > 0) {
      EXPECT_TRUE(engine.log().contains(c.says)) << c.what;
    }
    // Closes the question and then the cloud window, so that the next round can start again from
    // the title's own button.
    press({"NoButton", "CloseCloudButton"});
  }
}

TEST_F(CloudTitleTest, BackupThenRestoreOfLowerScoresReplacesThemAndKeepsTheOldSum) {
  seedDevice();
  loadTitle();
  frames(60);
  // Changed in memory and not saved, while the store still holds 4. The 2 expected in the backup
  // therefore shows that it is made from the running record.
  record().currentLevel = 2;
  press({"CloudButton", "BackupButton", "YesButton"});
  EXPECT_FALSE(shown("CloudServiceWindow"));
  EXPECT_FALSE(shown("ConfirmWindow"));
  const auto text = cloudStore().getString("kKeySingleton");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind(R"({"currentLevel":2,"LevelCleared":[true,true,true,true,true,false)", 0),
            0u);

  // Lower results in the cloud (another device), then the restore.
  auto cloud = ReadCloudRecord(*text, nullptr);
  ASSERT_TRUE(cloud);
  // Level 3 drops from 2500 to 100, so the sum to expect after the restore is 5600 - 2500 + 100 =
  // 3200.
  cloud->playerMaxScoreRecord[3] = 100;
  cloud->TutorialOnce = {false, false, true};
  cloudStore().setString("kKeySingleton", CloudRecordToJson(*cloud));
  // Set in the record and also saved, because the reload reads the progress back from the store.
  record().treeBranchDones[0] = true;
  store().saveBoolArray("treeBranchDones", record().treeBranchDones);
  const int32_t sumBefore = record().playerMaxScoreSUMRecord;
  EXPECT_EQ(sumBefore, 5600);
  press({"CloudButton", "RestoreButton", "YesButton"});
  frames(1);
  EXPECT_EQ(engine.activeSceneName(), kTitleScene);
  EXPECT_FALSE(shown("ConfirmWindow")) << "the reloaded title opens with its windows hidden";
  EXPECT_EQ(store().loadInt("currentLevel"), 2);
  EXPECT_EQ(store().loadIntArray("playerMaxScoreRecord")->at(3), 100);
  EXPECT_EQ(store().loadBoolArray("TutorialOnce"), (std::vector<bool>{false, false, true}));
  // The restore leaves the stored sum alone, so it stays at 5600, while the running record already
  // has 3200 from adding up the restored scores.
  EXPECT_EQ(store().loadInt("playerMaxScoreSUMRecord"), sumBefore) << "the sum from before";
  EXPECT_EQ(record().playerMaxScoreSUMRecord, 3200) << "recomputed by the reloaded title";
  EXPECT_EQ(record().currentLevel, 2);
  EXPECT_TRUE(record().treeBranchDones[0]) << "the branches are not part of a backup";
}

TEST_F(CloudTitleTest, TheQuestionLogsSynchronisationsOnlyWhileShown) {
  loadTitle();
  frames(60);
  press({"CloudButton", "RestoreButton"});
  // Counted while the question is open. The count after it closes must be exactly one lower, which
  // shows that its handler is removed and does not pile up with each opening.
  const size_t handlers = cloudStore().handlerCount();
  EXPECT_GE(handlers, 1u);
  tap("YesButton");  // no backup: the window stays and the store reports its read
  frames(1);
  EXPECT_TRUE(engine.log().contains("Successfully synchronised in-memory keys and values."));
  tap("NoButton");
  EXPECT_EQ(cloudStore().handlerCount(), handlers - 1);
}

// ---- The folder store ----

class FolderStoreTest : public ::testing::Test {
 protected:
  FolderStoreTest() { engine.log().setQuiet(true); }
  std::vector<std::string> files() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      out.push_back(e.path().filename().string());
    }
    // A directory iterator gives its entries in no fixed order, so they are sorted before being
    // compared with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Declared before the engine, so it is constructed first and destroyed last.
  TempDir dir{"wick-cloud"};
  Engine engine;
};

TEST_F(FolderStoreTest, EachKeyIsOneFileReplacedWholeWithANotificationPerSetAndGet) {
  DirectoryCloudStore store(engine, dir.path());
  std::vector<bool> reports;
  store.addSyncHandler([&](bool ok) { reports.push_back(ok); });
  store.setString("kKeySingleton", "first");
  store.setString("kKeySingleton", "second");
  // The dots, the slash and the space are written as percent codes: ".." becomes %2E%2E, "/"
  // becomes %2F and " " becomes %20. The key thus names one file in the folder instead of a path
  // out of it. The percent sign sorts before "k", which gives the order expected below.
  store.setString("../odd key", "x");
  EXPECT_TRUE(reports.empty()) << "notifications come on the next update";
  store.update();
  // Three sets give three reports, although two of them wrote the same key: reports are not
  // merged.
  EXPECT_EQ(reports, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(files(), (std::vector<std::string>{"%2E%2E%2Fodd%20key", "kKeySingleton"}))
      << "no temporary file is left and no key leaves the folder";
  EXPECT_EQ(store.getString("kKeySingleton"), "second");
  EXPECT_EQ(store.getString("missing"), std::nullopt);
  store.update();
  // The three reports from before plus one for each of the two reads.
  EXPECT_EQ(reports.size(), 5u);
  EXPECT_TRUE(reports[3] && reports[4]) << "a missing key is a completed read";

  // Another store on the same folder (a second device behind a sync client).
  DirectoryCloudStore other(engine, dir.path());
  // A second store object has no memory of what the first one set, so the text must come from the
  // file.
  EXPECT_EQ(other.getString("../odd key"), "x");
}

TEST_F(FolderStoreTest, AFailedWriteKeepsTheOldTextRemovesItsTemporaryAndReportsFailure) {
  DirectoryCloudStore store(engine, dir.path());
  std::vector<bool> reports;
  store.addSyncHandler([&](bool ok) { reports.push_back(ok); });
  // A folder where the key's file would go: the rename over it fails.
  std::filesystem::create_directories(dir.path() / "blocked" / "inside");
  store.setString("blocked", "text");
  store.update();
  EXPECT_EQ(reports, (std::vector<bool>{false}));
  // The blocking folder is the one entry left, so the temporary file of the failed write is gone.
  EXPECT_EQ(files(), (std::vector<std::string>{"blocked"}));
  EXPECT_TRUE(engine.log().contains("key blocked not written"));
  EXPECT_EQ(store.getString("blocked"), std::nullopt);

  // A store whose folder cannot exist (a file is in the way) fails every set.
  std::ofstream(dir.path() / "plain") << "x";
  // The path names an ordinary file, so it can neither be created as a folder nor hold files.
  DirectoryCloudStore broken(engine, dir.path() / "plain");
  broken.addSyncHandler([&](bool ok) { reports.push_back(ok); });
  broken.initialize();
  broken.setString("k", "v");
  broken.update();
  // The first false is from the blocked key above. The other two come from the broken store: one
  // for initialize and one for the set. The first store is not updated again, so the report of its
  // last read is not in the list.
  EXPECT_EQ(reports, (std::vector<bool>{false, false, false}));
}

TEST_F(FolderStoreTest, OversizedFilesAreNotRead) {
  DirectoryCloudStore store(engine, dir.path());
  store.maxValueBytes = 1000;
  // One byte over the limit of 1000, written straight into the folder as a sync client would do
  // it. The key has no character that needs a code, so the file name equals the key.
  std::ofstream(dir.path() / "big") << std::string(1001, 'x');
  EXPECT_EQ(store.getString("big"), std::nullopt);
  EXPECT_TRUE(engine.log().contains("more than the store reads"));
}

// ---- The game binary: a backup carried to a fresh install ----

// A script that waits for the sign-in, then taps the cloud button, `direction`, and yes.
std::string cloudScript(const TempDir& d, const std::string& name, const std::string& direction) {
  // `direction` goes into the JSON unescaped, so it has to be a plain button name. The stream is a
  // temporary that closes at the end of its statement, so the script is complete before its path
  // is returned.
  const auto file = d.path() / name;
  std::ofstream(file) << R"({"version": 1, "events": [)"
                      << R"({"frame": 60, "tap": "CloudButton"},)"
                      << R"({"frame": 70, "tap": ")" << direction << R"("},)"
                      << R"({"frame": 80, "tap": "YesButton"}]})";
  return file.string();
}

TEST(CloudBinary, ABackupRestoresOnAFreshInstallThroughTheFolder) {
  TempDir work{"wick-cloud-run"};
  const auto first = work.path() / "first";
  const auto fresh = work.path() / "fresh";
  const auto cloud = work.path() / "shared-cloud";
  {
    // The block ends the life of this store before the game process opens the same folder.
    SaveStore s = SaveStore::open(first);
    std::vector<bool> cleared(1000, false);
    for (int l = 0; l <= 6; ++l) cleared[static_cast<size_t>(l)] = true;
    std::vector<int32_t> best(61, 0);
    // The scores are 300, 600 and so on up to 1800. Their sum is 300 * (1 + 2 + 3 + 4 + 5 + 6) =
    // 300 * 21 = 6300.
    for (int l = 1; l <= 6; ++l) best[static_cast<size_t>(l)] = 300 * l;
    s.saveInt("currentLevel", 5);
    s.saveBoolArray("LevelCleared", cleared);
    s.saveIntArray("playerMaxScoreRecord", best);
    s.saveBoolArray("TutorialOnce", {true, false, true});
    // A value outside the backup. Its absence from the fresh install at the end shows that the
    // save itself was not carried over.
    s.saveInt("MaxLevelCleared", 6);
  }
  // Both runs share the cloud folder and differ in save folder and script. The last tap comes at
  // frame 80, so 120 frames leave 40 for the work that follows it.
  const std::string common = "--headless --frames 120 --summary --cloud-dir " + cloud.string();
  const WickRun backup = runWick(common + " --save-dir " + first.string() + " --script " +
                                 cloudScript(work, "backup.json", "BackupButton"));
  ASSERT_EQ(backup.code, 0);
  ASSERT_TRUE(std::filesystem::exists(cloud / "kKeySingleton"));

  const WickRun restore = runWick(common + " --save-dir " + fresh.string() + " --script " +
                                  cloudScript(work, "restore.json", "RestoreButton"));
  ASSERT_EQ(restore.code, 0);
  // parse throws on anything besides one JSON value, so the run must print nothing else to its
  // standard output.
  const auto summary = nlohmann::json::parse(restore.out);
  EXPECT_EQ(summary["scene"], "GAMESTART");
  EXPECT_EQ(summary["currentLevel"], 5) << "the title shows the restored level";
  EXPECT_EQ(summary["playerMaxScoreSUMRecord"], 300 * 21) << "and the restored sum";

  // Two further processes read the saves, so the comparison covers what reached the disk and not
  // what a running game held in memory.
  const auto a = nlohmann::json::parse(runWick("--print-save --save-dir " + first.string()).out);
  const auto b = nlohmann::json::parse(runWick("--print-save --save-dir " + fresh.string()).out);
  for (const char* key : {"currentLevel", "LevelCleared", "playerMaxScoreRecord", "TutorialOnce"}) {
    ASSERT_TRUE(b.contains(key)) << key;
    EXPECT_EQ(a[key], b[key]) << key;
  }
  EXPECT_FALSE(b.contains("MaxLevelCleared")) << "not part of a backup";
}

}  // namespace
}  // namespace wick::testing
