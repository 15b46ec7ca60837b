#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace wick {

// Receives one line of text for each problem the store meets (no trailing newline).
using LogSink = std::function<void(const std::string&)>;

// Writes a line to stderr; the sink a store uses when the caller gives none.
void logToStderr(const std::string& line);

// $XDG_DATA_HOME/wick when XDG_DATA_HOME is set and not empty, else $HOME/.local/share/wick.
std::filesystem::path defaultSaveDir();

// The kinds of value a key can hold.
enum class Kind { Int, Float, IntArray, BoolArray };

// "int", "float", "int[]" or "bool[]", as the save dump prints them.
std::string kindName(Kind kind);

// One stored value, whichever kind it is.
using Value = std::variant<int32_t, float, std::vector<int32_t>, std::vector<bool>>;

// Decodes a stored value from its kind code and bytes as the store keeps them; nullopt
// with `why` saying what is wrong when they cannot be a value.
std::optional<Value> decodeStoredValue(int kindCode, const std::string& bytes, std::string* why);

// One key with its kind and value, as listed by SaveStore::allEntries().
struct Entry {
  std::string key;
  Kind kind;
  Value value;
};

// The player's progress: typed values under string keys in one database file, `dir/save.db`.
// Every save is its own committed transaction, so a killed process keeps all finished saves.
// A damaged file is moved aside and replaced by an empty store; a store that cannot be
// written keeps loading and reports each failed save. Nothing here throws into the caller.
// One store object belongs to one thread (with startWriter(), its connection is the writer's).
class SaveStore {
 public:
  // Where the store keeps its values.
  enum class Mode {
    Disk,      // dir/save.db, read and written
    ReadOnly,  // dir/save.db can be read but not written: every save fails
    Memory,    // no usable file: values last until the store is destroyed
  };

  // Opens (or creates) `dir/save.db`, creating `dir` if needed. Never fails: when the file
  // cannot be used it is set aside or the store falls back to memory, with one log line.
  static SaveStore open(const std::filesystem::path& dir, LogSink log = logToStderr);

  // Reads `dir/save.db` without changing anything: no file, folder or table is created
  // and a damaged or odd file stays where it is (one log line). Saves never reach the file.
  static SaveStore openForReading(const std::filesystem::path& dir, LogSink log = logToStderr);

  // A store that lives in memory only (tools and tests).
  static SaveStore openInMemory(LogSink log = logToStderr);

  SaveStore(SaveStore&&) noexcept;
  SaveStore& operator=(SaveStore&&) noexcept;
  ~SaveStore();

  // True when a readable value of any kind is stored under `key`.
  bool hasKey(const std::string& key) const;

  // Store a value under `key`, replacing whatever was there. False (and one log line) when
  // the value could not be written; the previous value then stays.
  bool saveInt(const std::string& key, int32_t value);
  bool saveFloat(const std::string& key, float value);
  bool saveIntArray(const std::string& key, const std::vector<int32_t>& values);
  bool saveBoolArray(const std::string& key, const std::vector<bool>& values);

  // The value under `key`, or nullopt when it is absent, of another kind, or unreadable.
  std::optional<int32_t> loadInt(const std::string& key) const;
  std::optional<float> loadFloat(const std::string& key) const;
  std::optional<std::vector<int32_t>> loadIntArray(const std::string& key) const;
  std::optional<std::vector<bool>> loadBoolArray(const std::string& key) const;

  // Every readable entry, sorted by key (byte order).
  std::vector<Entry> allEntries() const;

  // Where the values live now.
  Mode mode() const;

  // The database file, or an empty path for a store in memory.
  std::filesystem::path filePath() const;

  // ---- Writing from a thread of its own ----

  // From now on saves of a store on disk go to a writer thread that commits them in order,
  // so a save never waits for the disk or a lock; loads answer from memory at once (the
  // values as last saved). A store another program holds busy is retried there, and a crash
  // loses at most the values not yet committed. Failures are reported on the caller's
  // thread, at its next call or deliverReports(). No effect on other stores.
  void startWriter();
  // Waits up to timeoutMs until every value handed over is committed (true) or not.
  bool flush(int timeoutMs);
  // Logs what the writer thread has to say (call it now and then, e.g. once a frame).
  void deliverReports();
  // Values handed over and not yet committed.
  size_t pendingSaves() const;

 private:
  void stopWriter();

  struct Impl;
  explicit SaveStore(std::unique_ptr<Impl> impl);

  // Never null, except in a moved-from store.
  std::unique_ptr<Impl> impl_;
};

}  // namespace wick
