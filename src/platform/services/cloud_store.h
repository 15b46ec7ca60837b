#pragma once
// The cloud key-value store the backup window writes to, and a local stand-in for
// it: texts under keys, kept in a file of their own when given one, "synchronised"
// a short while after each change.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wick {

class Engine;

// Receives the store's report that it synchronised its keys and values.
using CloudSyncHandler = std::function<void(bool success)>;

class CloudStore {
 public:
  virtual ~CloudStore() = default;
  // Prepares the store after a sign-in; sets and gets work before it too.
  virtual void initialize() = 0;
  virtual bool isInitialized() const = 0;
  // Stores a text under a key, replacing any earlier one.
  virtual void setString(const std::string& key, const std::string& value) = 0;
  // The text under a key, or nullopt when there is none.
  virtual std::optional<std::string> getString(const std::string& key) const = 0;
  // Registers a handler for the synchronised notification; returns its id (> 0).
  virtual int addSyncHandler(CloudSyncHandler handler) = 0;
  // Unregisters a handler; unknown ids are ignored.
  virtual void removeSyncHandler(int id) = 0;
};

// A stand-in with no network. With a file, the texts are read from it when the
// store is made and written to it at each synchronisation (a temporary file, then a
// rename), so that a backup outlives the run; without one they live in memory. A
// synchronisation runs `syncDelay` seconds of game time after initialization and
// after each change, and reports its success to the handlers.
class LocalCloudStore : public CloudStore {
 public:
  explicit LocalCloudStore(Engine& engine, std::filesystem::path file = {});
  void initialize() override;
  bool isInitialized() const override { return initialized_; }
  void setString(const std::string& key, const std::string& value) override;
  std::optional<std::string> getString(const std::string& key) const override;
  int addSyncHandler(CloudSyncHandler handler) override;
  void removeSyncHandler(int id) override;

  // Advances a pending synchronisation; the engine's service clock calls it each frame.
  void update(float dt);
  // Synchronisations run so far (tests).
  int syncCount() const { return syncCount_; }

  float syncDelay = 0.5f;

 private:
  bool synchronise();
  Engine& engine_;
  std::filesystem::path file_;
  std::map<std::string, std::string> values_;
  bool initialized_ = false;
  float syncIn_ = -1.0f;  // seconds until the next synchronisation; negative: none due
  int syncCount_ = 0;
  int nextHandlerId_ = 1;
  std::vector<std::pair<int, CloudSyncHandler>> handlers_;
};

// The cloud store of the running game: the engine's, or an in-memory
// LocalCloudStore made on first use.
CloudStore& cloudStore();
// Gives the engine a LocalCloudStore kept in `saveDir/cloud.json`.
void installCloudStore(Engine& engine, const std::filesystem::path& saveDir);

}  // namespace wick
