#pragma once
// The cloud key-value store: texts under keys, kept somewhere outside this device,
// and a notification each time the store has synchronised its keys and values.
// Two backends: a folder (each key one file, which any sync client can share) and
// a WebDAV server (cloud_webdav.h). Notifications arrive on the main thread.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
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
  // Prepares the store (after a sign-in); sets and gets work before it too.
  virtual void initialize() = 0;
  virtual bool isInitialized() const = 0;
  // Stores a text under a key, replacing any earlier one.
  virtual void setString(const std::string& key, const std::string& value) = 0;
  // The text under a key, or nullopt when there is none.
  virtual std::optional<std::string> getString(const std::string& key) = 0;

  // Registers a handler for the synchronised notification; returns its id (> 0).
  int addSyncHandler(CloudSyncHandler handler);
  // Unregisters a handler; unknown ids are ignored.
  void removeSyncHandler(int id);
  // Hands queued notifications to the handlers; the engine calls it once a frame
  // on the main thread.
  virtual void update();
  // Handlers registered now (tests).
  size_t handlerCount() const { return handlers_.size(); }

 protected:
  // Queues one notification; safe from any thread.
  void post(bool success);

 private:
  int nextHandlerId_ = 1;
  std::vector<std::pair<int, CloudSyncHandler>> handlers_;
  std::mutex postedMutex_;
  std::vector<bool> posted_;
};

// Texts in memory only (engines set up without a save folder, and tests).
class MemoryCloudStore : public CloudStore {
 public:
  void initialize() override;
  bool isInitialized() const override { return initialized_; }
  void setString(const std::string& key, const std::string& value) override;
  std::optional<std::string> getString(const std::string& key) override;

 private:
  bool initialized_ = false;
  std::map<std::string, std::string> values_;
};

// Each key is one file in a folder (the key's letters, digits, '-' and '_' as they
// are, every other byte as %XX). A set writes a temporary file beside it, flushes it
// to the disk, renames it over the old one and flushes the folder, so a crash leaves
// the old text or the new one, never half of either; a failed write removes its
// temporary file. Every completed set or get is followed by the synchronised
// notification with its success.
class DirectoryCloudStore : public CloudStore {
 public:
  DirectoryCloudStore(Engine& engine, std::filesystem::path dir);
  void initialize() override;
  bool isInitialized() const override { return initialized_; }
  void setString(const std::string& key, const std::string& value) override;
  std::optional<std::string> getString(const std::string& key) override;

  const std::filesystem::path& dir() const { return dir_; }
  // The file that holds a key's text.
  std::filesystem::path fileOf(const std::string& key) const;

  // Files larger than this are not read (they cannot be a text the game wrote).
  size_t maxValueBytes = 16 * 1024 * 1024;

 private:
  bool write(const std::string& key, const std::string& value, std::string* error);
  Engine& engine_;
  std::filesystem::path dir_;
  bool initialized_ = false;
};

// The file name a key is kept under (also the WebDAV store's resource name).
std::string cloudFileName(const std::string& key);

// Which store the game uses, from the settings or the command line.
struct CloudOptions {
  std::string backend = "directory";  // "directory" or "webdav"
  std::filesystem::path dir;          // directory backend; empty: saveDir/cloud
  std::string url;                    // webdav backend: the folder's address
  std::filesystem::path credentials;  // webdav: "user:password" file; empty: saveDir/cloud-login
  std::filesystem::path caFile;       // webdav: a certificate authority to trust as well
  bool allowPlainHttpToLoopback = false;  // tests only
};

// The cloud store of the running game: the engine's, or a MemoryCloudStore made
// on first use.
CloudStore& cloudStore();
// Makes the engine's cloud store as the options say and has the engine deliver its
// notifications every frame. Problems (a bad address, an unreadable login) give one
// log line and a store whose every operation fails.
void installCloudStore(Engine& engine, const std::filesystem::path& saveDir,
                       const CloudOptions& options);

}  // namespace wick
