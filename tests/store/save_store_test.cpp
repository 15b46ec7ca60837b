// Values keep their kind, bits and length through a save, a reload and a reopen.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "store_test_support.h"

namespace wick {
namespace {

using test::LogLines;
using test::TempDir;

// A fixed generator gives the same numbers on each run, so a failure repeats. The unsigned
// arithmetic wraps on overflow, which signed int32_t could not do legally. From two elements up,
// the ends become the smallest and largest int32_t; a single element keeps its generated value.
std::vector<int32_t> intPattern(size_t n) {
  std::vector<int32_t> out(n);
  uint32_t x = 0x9E3779B9u;
  for (auto& v : out) {
    x = x * 1664525u + 1013904223u;
    v = static_cast<int32_t>(x);
  }
  if (n >= 2) {
    out.front() = std::numeric_limits<int32_t>::min();
    out.back() = std::numeric_limits<int32_t>::max();
  }
  return out;
}

// The pattern repeats no short cycle that could hide a shifted element. For n = 3 the formula
// gives true, false, false (0, 2 and 4 against the limit 2), and the last element is then forced
// to true.
std::vector<bool> boolPattern(size_t n) {
  std::vector<bool> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = (i * 7 + i / 3) % 5 < 2;
  if (n > 0) out.back() = true;  // a trailing true shows a dropped or padded last element
  return out;
}

// One value of every kind and of every awkward shape, keyed by what it is.
std::vector<Entry> sampleEntries() {
  std::vector<Entry> out;
  for (const int32_t v :
       {0, 1, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    out.push_back({"int " + std::to_string(v), Kind::Int, v});
  }
  // Bit patterns: zero, negative zero, quiet NaNs with payloads, a signalling NaN, the smallest
  // and largest denormals, infinities, an ordinary value.
  for (const uint32_t bits : {0x00000000u, 0x80000000u, 0x7FC00001u, 0xFFC12345u, 0x7F800001u,
                              0x00000001u, 0x807FFFFFu, 0x7F800000u, 0xFF800000u, 0x3FC00000u}) {
    // The key carries the bits as a decimal number, so 0x80000000 becomes "float 2147483648".
    // Printing the float itself could give two NaNs one key, and the later save would replace the
    // earlier.
    out.push_back({"float " + std::to_string(bits), Kind::Float, std::bit_cast<float>(bits)});
  }
  for (const size_t n : {0u, 1u, 3u, 61u, 1000u}) {
    out.push_back({"ints " + std::to_string(n), Kind::IntArray, intPattern(n)});
    out.push_back({"bools " + std::to_string(n), Kind::BoolArray, boolPattern(n)});
  }
  return out;
}

// The entry's kind picks the save call, and std::get throws if the value holds another type, so
// kind and value must agree. The final false is reached only by a kind outside the four.
bool save(SaveStore& store, const Entry& e) {
  switch (e.kind) {
    case Kind::Int:
      return store.saveInt(e.key, std::get<int32_t>(e.value));
    case Kind::Float:
      return store.saveFloat(e.key, std::get<float>(e.value));
    case Kind::IntArray:
      return store.saveIntArray(e.key, std::get<std::vector<int32_t>>(e.value));
    case Kind::BoolArray:
      return store.saveBoolArray(e.key, std::get<std::vector<bool>>(e.value));
  }
  return false;
}

// Floats compare by bit pattern, so NaN payloads and the sign of zero count.
testing::AssertionResult sameValue(const Value& expected, const Value& actual) {
  // Checking the alternative first makes the std::get on the actual value below unable to throw.
  if (expected.index() != actual.index()) return testing::AssertionFailure() << "kind differs";
  if (std::holds_alternative<float>(expected)) {
    // Plain float comparison would call a NaN different from itself and 0.0 equal to -0.0.
    const auto e = std::bit_cast<uint32_t>(std::get<float>(expected));
    const auto a = std::bit_cast<uint32_t>(std::get<float>(actual));
    if (e != a) return testing::AssertionFailure() << std::hex << "bits " << a << " != " << e;
    return testing::AssertionSuccess();
  }
  if (expected != actual) return testing::AssertionFailure() << "value differs";
  return testing::AssertionSuccess();
}

// What each load returns for the key, as one value if exactly one kind answers.
std::optional<Value> loadAnyKind(const SaveStore& store, const std::string& key, int& answers) {
  // If several kinds answer, the last one tried wins, so callers must check the count before
  // trusting the value.
  std::optional<Value> found;
  answers = 0;
  // The condition asks whether a value came back, not what it is, so a stored 0 or an empty array
  // still counts as an answer.
  if (auto v = store.loadInt(key)) ++answers, found = *v;
  if (auto v = store.loadFloat(key)) ++answers, found = *v;
  if (auto v = store.loadIntArray(key)) ++answers, found = *v;
  if (auto v = store.loadBoolArray(key)) ++answers, found = *v;
  return found;
}

// Checks that each expected entry is there but does not notice extra ones; tests that care also
// look at allEntries().
void expectHolds(const SaveStore& store, const std::vector<Entry>& expected) {
  for (const Entry& e : expected) {
    SCOPED_TRACE(e.key);
    int answers = 0;
    const std::optional<Value> loaded = loadAnyKind(store, e.key, answers);
    EXPECT_EQ(answers, 1) << "only the stored kind may load";
    EXPECT_TRUE(store.hasKey(e.key));
    // A missing value has already failed the count above, and dereferencing the empty optional
    // would be undefined.
    if (loaded) {
      EXPECT_TRUE(sameValue(e.value, *loaded));
    }
  }
}

// The first store is destroyed at the end of its block, before the second opens the same
// directory. Both share one log, so the last check covers both opens and all the saves.
TEST(SaveStore, EveryKindRoundTripsAndSurvivesReopen) {
  TempDir dir;
  LogLines log;
  const std::vector<Entry> entries = sampleEntries();
  {
    SaveStore store = SaveStore::open(dir.path(), log.sink());
    ASSERT_EQ(store.mode(), SaveStore::Mode::Disk) << log.joined();
    EXPECT_EQ(store.filePath(), dir.saveFile());
    for (const Entry& e : entries) EXPECT_TRUE(save(store, e)) << e.key;
    expectHolds(store, entries);
  }
  SaveStore reopened = SaveStore::open(dir.path(), log.sink());
  expectHolds(reopened, entries);
  EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST(SaveStore, AbsentKeysLoadNothing) {
  SaveStore store = SaveStore::openInMemory();
  ASSERT_TRUE(store.saveInt("present", 5));
  // The last two are near misses of the stored key, one character short and one space longer, so a
  // prefix or trimmed match would show.
  for (const std::string key : {"absent", "", "presen", "present "}) {
    SCOPED_TRACE(key);
    // Starting at -1 means the 0 expected below must have been set by the call.
    int answers = -1;
    EXPECT_FALSE(loadAnyKind(store, key, answers).has_value());
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(store.hasKey(key));
  }
}

// Runs all sixteen pairs, same kind included, and the values of a same-kind pair differ so that a
// save that did nothing would show. Arrays also shrink from 61 elements to none and grow from 3 to
// 1000.
TEST(SaveStore, SavingAnotherKindReplacesTheValue) {
  const std::vector<Entry> first = {{"k", Kind::Int, int32_t{-7}},
                                    {"k", Kind::Float, -0.0f},
                                    {"k", Kind::IntArray, intPattern(61)},
                                    {"k", Kind::BoolArray, boolPattern(3)}};
  const std::vector<Entry> second = {{"k", Kind::Int, int32_t{12}},
                                     {"k", Kind::Float, 2.5f},
                                     {"k", Kind::IntArray, std::vector<int32_t>{}},
                                     {"k", Kind::BoolArray, boolPattern(1000)}};
  for (const Entry& before : first) {
    for (const Entry& after : second) {
      SCOPED_TRACE(kindName(before.kind) + " then " + kindName(after.kind));
      SaveStore store = SaveStore::openInMemory();
      ASSERT_TRUE(save(store, before));
      ASSERT_TRUE(save(store, after));
      expectHolds(store, {after});
      // Exactly one entry must remain; an old value left beside the new one would make the list
      // longer.
      const std::vector<Entry> all = store.allEntries();
      ASSERT_EQ(all.size(), 1u);
      EXPECT_EQ(all[0].kind, after.kind);
    }
  }
}

// Keys go to the database as parameters: quotes, SQL, zero bytes and odd bytes are just keys.
TEST(SaveStore, KeysAreArbitraryBytesAndListInByteOrder) {
  // The key with the zero byte needs its explicit length 3. Without it the string would end at the
  // zero and equal the "a" before it.
  const std::vector<std::string> keys = {
      "",
      "a",
      std::string("a\0b", 3),
      "a b",
      "it's \"quoted\"",
      "x'); DROP TABLE entries; --",
      "%_*?",
      "\xC3\xA9t\xC3\xA9",
      "\xFF\xFE",
      std::string(1000, 'k'),
      "level/3/best",
  };
  TempDir dir;
  {
    SaveStore store = SaveStore::open(dir.path());
    for (size_t i = 0; i < keys.size(); ++i) {
      // Each key stores its own index, so two keys treated as one would load the wrong number for
      // the earlier.
      ASSERT_TRUE(store.saveInt(keys[i], static_cast<int32_t>(i))) << i;
    }
  }
  SaveStore store = SaveStore::open(dir.path());
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store.loadInt(keys[i]), std::optional<int32_t>(static_cast<int32_t>(i))) << i;
  }
  std::vector<std::string> sorted = keys;
  // std::string compares bytes as unsigned, so "\xFF\xFE" sorts last, and the zero byte puts
  // "a\0b" before "a b".
  std::sort(sorted.begin(), sorted.end());
  const std::vector<Entry> all = store.allEntries();
  ASSERT_EQ(all.size(), keys.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].key, sorted[i]) << i;
    EXPECT_EQ(all[i].kind, Kind::Int);
    EXPECT_EQ(kindName(all[i].kind), "int");
  }
}

TEST(SaveStore, AllEntriesGivesKindAndValueOfEach) {
  SaveStore store = SaveStore::openInMemory();
  std::vector<Entry> expected = sampleEntries();
  for (const Entry& e : expected) ASSERT_TRUE(save(store, e));
  // The list comes back in key order, not the order of saving: "ints 1000" stands before "ints 3".
  // The keys are unique, so the sort has one possible result.
  std::sort(expected.begin(), expected.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  const std::vector<Entry> all = store.allEntries();
  ASSERT_EQ(all.size(), expected.size());
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_EQ(all[i].key, expected[i].key);
    EXPECT_EQ(all[i].kind, expected[i].kind);
    EXPECT_TRUE(sameValue(expected[i].value, all[i].value));
  }
}

// ---- Default directory ----

class SavedEnv {
 public:
  // The text is copied because a later setenv may invalidate the pointer from getenv. An unset
  // variable leaves value_ empty, which differs from one set to "". The name is kept as a pointer
  // and must outlive the object.
  explicit SavedEnv(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) value_ = v;
  }
  // Restoring in the destructor also covers a test that returns early.
  ~SavedEnv() {
    if (value_) {
      setenv(name_, value_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> value_;
};

TEST(DefaultSaveDir, FollowsXdgDataHomeThenHome) {
  // Both variables must be recorded before the first setenv below, or the test's own values would
  // be restored.
  SavedEnv keepXdg("XDG_DATA_HOME");
  SavedEnv keepHome("HOME");
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* expected;
  };
  const Case cases[] = {
      {"/data/me", "/data/me/wick"},
      {"", "/home/tester/.local/share/wick"},
      {nullptr, "/home/tester/.local/share/wick"},
      {"relative/dir", "/home/tester/.local/share/wick"},  // XDG rules: ignore relative paths
  };
  setenv("HOME", "/home/tester", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    // A null pointer cannot be passed to setenv, so that case removes the variable, which also
    // clears what the previous case set.
    if (c.xdg) {
      setenv("XDG_DATA_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(defaultSaveDir(), std::filesystem::path(c.expected));
  }
}

}  // namespace
}  // namespace wick
