// Bad files, bad rows and refused writes: the store logs, keeps going and never crashes.

#include <grp.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "store_test_support.h"

namespace wick {
namespace {

namespace fs = std::filesystem;
using test::LogLines;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Runs raw SQL on a database file, as a damaged or foreign writer would.
void runSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The text is copied because sqlite3_free releases the original. The database is closed before
  // the result is checked, so a failing check does not leave it open.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// rfind with start position 0 can match only at the beginning, which makes it a prefix test.
// Directory order is unspecified, so callers must not rely on the order of the result.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& item : fs::directory_iterator(dir)) {
    if (item.path().filename().string().rfind(prefix, 0) == 0) out.push_back(item.path());
  }
  return out;
}

// ---- Damaged files ----

struct DamageCase {
  const char* name;
  // Builds the damaged save file in the given directory. It may hit a fatal check, which ends only
  // this function, so the caller has to look for that afterwards.
  std::function<void(const TempDir&)> make;
};

// The cases go from files that are no database at all, through sound databases with the wrong
// contents, to a real save with one ruined page, so both the opening and the later checks of the
// store are reached.
std::vector<DamageCase> damageCases() {
  return {
      {"text", [](const TempDir& d) { writeFile(d.saveFile(), "this is not a database\n"); }},
      {"random bytes",
       [](const TempDir& d) {
         std::string bytes(8192, '\0');
         // A fixed start value gives the same bytes on each run. The top byte is taken because the
         // low bits of such a generator repeat after a short period, and unsigned overflow is well
         // defined.
         uint32_t x = 12345;
         for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
         writeFile(d.saveFile(), bytes);
       }},
      {"sqlite header then garbage",
       [](const TempDir& d) {
         // The explicit length 16 keeps the zero byte that ends the SQLite header. With 4080 bytes
         // of filler the file is 4096 bytes long, one whole page.
         writeFile(d.saveFile(), std::string("SQLite format 3\0", 16) + std::string(4080, 'Z'));
       }},
      {"another program's database",
       [](const TempDir& d) {
         runSql(d.saveFile(),
                "CREATE TABLE scores(name TEXT, points INTEGER);"
                "INSERT INTO scores VALUES('ann', 3);");
       }},
      {"future layout version",
       [](const TempDir& d) {
         { SaveStore::open(d.path()).saveInt("a", 1); }
         // The store above is a temporary that closes at the end of its statement, so this runs on
         // a finished file that differs from a good one only in its version.
         runSql(d.saveFile(), "PRAGMA user_version = 7;");
       }},
      {"table with other columns",
       [](const TempDir& d) {
         { SaveStore::open(d.path()).saveInt("a", 1); }
         // The table keeps its name but has no `kind` column, so looking for the table's name
         // alone would not reveal the damage.
         runSql(d.saveFile(), "DROP TABLE entries; CREATE TABLE entries(key TEXT, value REAL);");
       }},
      {"page overwritten in the middle",
       [](const TempDir& d) {
         {
           SaveStore store = SaveStore::open(d.path());
           // 300 rows of 61 values spread the data over more than five pages, so there is a page
           // in the middle to ruin.
           for (int i = 0; i < 300; ++i) {
             store.saveIntArray("row " + std::to_string(i), std::vector<int32_t>(61, i));
           }
         }
         std::string bytes = readFile(d.saveFile());
         ASSERT_GT(bytes.size(), 5u * 4096u);
         // Overwrites bytes 12288 to 16383, the fourth page of 4096 bytes. The header in the first
         // page stays intact, so the file still looks like a database from its start.
         for (size_t i = 3 * 4096; i < 4 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
         writeFile(d.saveFile(), bytes);
       }},
  };
}

TEST(SaveStoreDamage, UnusableFileIsSetAsideAndTheStoreStartsEmpty) {
  for (const DamageCase& c : damageCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    // A fatal check inside make() returns from make() alone, so without this line the test would
    // go on with a half-made file.
    if (testing::Test::HasFatalFailure()) return;
    // Taken before the store opens the file, to compare with the copy that is set aside.
    const std::string original = readFile(dir.saveFile());

    LogLines log;
    {
      SaveStore store = SaveStore::open(dir.path(), log.sink());
      EXPECT_EQ(store.mode(), SaveStore::Mode::Disk);
      // Some cases still hold the key "a" or readable rows; nothing is carried over from a file
      // that is set aside.
      EXPECT_TRUE(store.allEntries().empty());
      EXPECT_FALSE(store.loadInt("a").has_value());
      EXPECT_TRUE(store.saveInt("fresh", 42));
    }
    const std::vector<fs::path> aside = filesStartingWith(dir.path(), "save.db.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of raw bytes.
    EXPECT_TRUE(readFile(aside[0]) == original) << "the damaged file must be kept as it was";
    ASSERT_EQ(log.lines.size(), 1u) << log.joined();
    EXPECT_NE(log.lines[0].find("damaged"), std::string::npos) << log.lines[0];
    EXPECT_EQ(log.lines[0].find('\n'), std::string::npos) << "one line, please";
    EXPECT_NE(log.lines[0].find(aside[0].string()), std::string::npos) << log.lines[0];

    // The second opening finds the new file, so it has nothing to set aside and nothing to log.
    LogLines again;
    SaveStore reopened = SaveStore::open(dir.path(), again.sink());
    EXPECT_EQ(reopened.loadInt("fresh"), 42);
    EXPECT_TRUE(again.lines.empty()) << again.joined();
  }
}

TEST(SaveStoreDamage, TwoDamagedFilesInOneSecondAreBothKept) {
  TempDir dir;
  writeFile(dir.saveFile(), "first bad file");
  {
    SaveStore::open(dir.path(), [](const std::string&) {});
  }
  // The second bad file follows at once, so its set-aside name must differ from the first, or one
  // file would replace the other.
  writeFile(dir.saveFile(), "second bad file");
  {
    SaveStore::open(dir.path(), [](const std::string&) {});
  }
  std::vector<std::string> kept;
  for (const fs::path& p : filesStartingWith(dir.path(), "save.db.damaged-")) {
    kept.push_back(readFile(p));
  }
  // Sorted because the directory may list the two files in either order.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first bad file", "second bad file"}));
}

// ---- Undecodable rows ----

TEST(SaveStoreDamage, UndecodableRowsLoadAsAbsentAndAreLoggedOnce) {
  TempDir dir;
  {
    SaveStore store = SaveStore::open(dir.path());
    // All six rows start out as valid ints; the SQL below then breaks five of them while the store
    // is closed. It casts the names to BLOB because SQLite never treats a text value as equal to a
    // blob.
    for (const char* key : {"good", "short int", "odd ints", "bool 2", "unknown kind", "text"}) {
      ASSERT_TRUE(store.saveInt(key, 1));
    }
  }
  // Kind codes on disk: 1 int, 2 float, 3 int[], 4 bool[].
  runSql(dir.saveFile(),
         "UPDATE entries SET value = x'010203' WHERE key = CAST('short int' AS BLOB);"
         "UPDATE entries SET kind = 3, value = x'01020304050607' "
         "  WHERE key = CAST('odd ints' AS BLOB);"
         "UPDATE entries SET kind = 4, value = x'000102' WHERE key = CAST('bool 2' AS BLOB);"
         "UPDATE entries SET kind = 9 WHERE key = CAST('unknown kind' AS BLOB);"
         "UPDATE entries SET kind = 1, value = 'abcd' WHERE key = CAST('text' AS BLOB);");

  LogLines log;
  SaveStore store = SaveStore::open(dir.path(), log.sink());
  // Each row breaks one rule: 3 bytes are too few for an int, 7 bytes do not divide into ints, 2
  // is no bool, 9 is no known kind, and 'abcd' has the length of an int but is stored as text.
  const std::vector<std::string> bad = {"short int", "odd ints", "bool 2", "unknown kind", "text"};
  // The second pass shows that a bad row is logged once and not at each access: two passes make 50
  // lookups of bad keys and two full listings, yet five lines are logged.
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& key : bad) {
      SCOPED_TRACE(key);
      EXPECT_FALSE(store.hasKey(key));
      EXPECT_FALSE(store.loadInt(key).has_value());
      EXPECT_FALSE(store.loadFloat(key).has_value());
      EXPECT_FALSE(store.loadIntArray(key).has_value());
      EXPECT_FALSE(store.loadBoolArray(key).has_value());
    }
    const std::vector<Entry> all = store.allEntries();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].key, "good");
  }
  EXPECT_EQ(store.loadInt("good"), 1);
  ASSERT_EQ(log.lines.size(), bad.size()) << log.joined();
  for (size_t i = 0; i < bad.size(); ++i) {
    EXPECT_NE(log.joined().find("'" + bad[i] + "'"), std::string::npos) << bad[i];
  }

  // Saving over a bad row repairs it.
  ASSERT_TRUE(store.saveIntArray("odd ints", {4, 5}));
  EXPECT_EQ(store.loadIntArray("odd ints"), (std::vector<int32_t>{4, 5}));
}

// ---- Refused writes ----

// Runs `body` in a child process; as root, the child first becomes `nobody`, so that file
// permissions bind. The child's test failures are printed there and reported by exit code.
void runUnprivileged(const TempDir& dir, const std::function<void()>& body) {
  constexpr uid_t kNobody = 65534;
  // The directory is handed over before the fork, since the unprivileged child has to create its
  // save there.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir.path().c_str(), kNobody, kNobody), 0);
  }
  // The child inherits unwritten output, so without this flush the same text could be printed
  // twice.
  std::fflush(stdout);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      std::fprintf(stderr, "cannot drop root in the test child\n");
      _exit(2);
    }
    body();
    std::fflush(stdout);
    // _exit skips the exit handlers and static destructors inherited from the parent, which is why
    // stdout is flushed by hand. Code 1 means failed checks, and 2 means root could not be
    // dropped.
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "child died, status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's failures above";
}

TEST(SaveStoreWrites, ReadOnlyFileOrDirectoryRefusesSavesButKeepsLoading) {
  struct Case {
    const char* name;
    bool lockDir;  // else the file
  };
  for (const Case& c : {Case{"read-only file", false}, Case{"read-only directory", true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    runUnprivileged(dir, [&] {
      { ASSERT_TRUE(SaveStore::open(dir.path()).saveInt("kept", 7)); }
      const fs::path locked = c.lockDir ? dir.path() : dir.saveFile();
      // Mode 0555 keeps the directory readable and searchable but forbids new files in it, such as
      // the journal SQLite puts beside a database. Mode 0444 blocks writes to the file itself.
      ASSERT_EQ(chmod(locked.c_str(), c.lockDir ? 0555 : 0444), 0);

      LogLines log;
      {
        SaveStore store = SaveStore::open(dir.path(), log.sink());
        EXPECT_EQ(store.mode(), SaveStore::Mode::ReadOnly) << log.joined();
        EXPECT_EQ(store.loadInt("kept"), 7) << log.joined();
        // Opening may log lines of its own, so the refused saves are counted from here: two saves,
        // two more lines.
        const size_t before = log.lines.size();
        EXPECT_FALSE(store.saveInt("kept", 8));
        EXPECT_FALSE(store.saveBoolArray("new", {true}));
        ASSERT_EQ(log.lines.size(), before + 2) << log.joined();
        EXPECT_NE(log.lines[before].find("could not save key 'kept'"), std::string::npos)
            << log.lines[before];
        EXPECT_EQ(store.loadInt("kept"), 7);
        EXPECT_FALSE(store.hasKey("new"));
      }
      // Write permission is given back so the last opening works normally and shows that the
      // refused save left 7 on disk.
      ASSERT_EQ(chmod(locked.c_str(), c.lockDir ? 0755 : 0644), 0);
      EXPECT_EQ(SaveStore::open(dir.path()).loadInt("kept"), 7);
    });
  }
}

TEST(SaveStoreWrites, DirectoryThatCannotBeMadeFallsBackToMemory) {
  TempDir dir;
  writeFile(dir.path() / "plain file", "x");
  // A directory cannot be made below a regular file, whatever the user's rights, so this also
  // fails for root and needs no child process.
  const fs::path impossible = dir.path() / "plain file" / "saves";
  LogLines log;
  SaveStore store = SaveStore::open(impossible, log.sink());
  EXPECT_EQ(store.mode(), SaveStore::Mode::Memory);
  ASSERT_EQ(log.lines.size(), 1u) << log.joined();
  EXPECT_NE(log.lines[0].find(impossible.string()), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("memory"), std::string::npos) << log.lines[0];
  EXPECT_TRUE(store.saveFloat("volume", 0.25f));
  // 0.25 has an exact binary form, so comparing floats for equality is sound here.
  EXPECT_EQ(store.loadFloat("volume"), 0.25f);
}

TEST(SaveStoreWrites, MovedFromStoreRefusesQuietly) {
  SaveStore first = SaveStore::openInMemory();
  ASSERT_TRUE(first.saveInt("a", 1));
  // The move hands the entries to `second`; `first` stays callable but refuses saves and loads
  // nothing.
  SaveStore second = std::move(first);
  EXPECT_EQ(second.loadInt("a"), 1);
  EXPECT_FALSE(first.saveInt("a", 2));  // NOLINT(bugprone-use-after-move): checked on purpose
  EXPECT_FALSE(first.loadInt("a").has_value());
  EXPECT_TRUE(first.allEntries().empty());
}

}  // namespace
}  // namespace wick
