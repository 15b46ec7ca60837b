#pragma once
// The cloud store on a WebDAV server (what self-hosted clouds speak): each key is
// one file in a folder on the server, read with GET (the folder listed with
// PROPFIND) and written with PUT, over HTTPS. The store keeps the keys and values
// in memory: sets and gets answer at once, and the transfers run on a worker
// thread, so no frame ever waits for the network. After each transfer the
// synchronised notification reports its success on the main thread.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/services/cloud_store.h"

namespace wick {

class Engine;

// A login for the server. Never written to the log or shown.
struct WebDavLogin {
  std::string user;
  std::string password;
};

// The login from WICK_CLOUD_USER and WICK_CLOUD_PASSWORD when both are set, else from
// `file` ("user:password" on its first line), which must be readable by its owner
// only. nullopt with `error` set when neither gives one (a missing file is no error
// when `required` is false: the server may need no login).
std::optional<WebDavLogin> readWebDavLogin(const std::filesystem::path& file, bool required,
                                           std::string* error);

struct WebDavOptions {
  std::string url;  // the folder, https://host/path/ (a closing / is added)
  std::optional<WebDavLogin> login;
  std::filesystem::path caFile;  // extra certificate authority (a self-hosted server)
  long connectTimeoutSeconds = 10;
  long transferTimeoutSeconds = 30;
  // Plain http is refused, except to the loopback address when this is set (tests).
  bool allowPlainHttpToLoopback = false;
};

class WebDavCloudStore : public CloudStore {
 public:
  // A bad address gives a store whose every transfer fails, with `error` set.
  WebDavCloudStore(Engine& engine, WebDavOptions options, std::string* error = nullptr);
  ~WebDavCloudStore() override;
  WebDavCloudStore(const WebDavCloudStore&) = delete;
  WebDavCloudStore& operator=(const WebDavCloudStore&) = delete;

  // Fetches every key of the server's folder into memory (keys set here since are kept).
  void initialize() override;
  bool isInitialized() const override { return initialized_; }
  void setString(const std::string& key, const std::string& value) override;
  std::optional<std::string> getString(const std::string& key) override;
  // Takes finished transfers into memory and hands their notifications out.
  void update() override;

  // Transfers queued or running (tests wait on it).
  int pendingTransfers() const;
  // Files larger than this are not fetched.
  size_t maxValueBytes = 1024 * 1024;

 private:
  struct Job {
    enum class Kind { Pull, Put } kind;
    std::string key;
    std::string value;
  };
  struct Done {
    bool ok = false;
    bool pull = false;
    std::string key;                            // put: the key written
    std::map<std::string, std::string> values;  // pull: what the server holds
    std::string error;                          // one line for the log (no login in it)
  };
  void run();
  Done transfer(const Job& job);

  Engine& engine_;
  WebDavOptions options_;
  bool usable_ = true;
  std::string unusable_;
  bool initialized_ = false;
  std::map<std::string, std::string> values_;
  std::map<std::string, int> unsent_;  // keys set here whose PUT has not finished

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;  // a transfer ended
  static constexpr int kQuitWaitSeconds = 5;
  std::deque<Job> jobs_;
  std::deque<Done> done_;
  int running_ = 0;
  bool stop_ = false;
  std::atomic<bool> abort_{false};  // read by transfers in flight
  std::thread worker_;
};

// The store of a "webdav" CloudOptions: the login read as readWebDavLogin says.
std::shared_ptr<CloudStore> makeWebDavCloudStore(Engine& engine,
                                                 const std::filesystem::path& saveDir,
                                                 const CloudOptions& options);

}  // namespace wick
