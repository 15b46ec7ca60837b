/*
 * Keeps string values under string keys, either in memory or in a folder with one file per key,
 * and decides which store an engine gets. The stores here do their work inside the call, but
 * report the outcome later: initialize, setString and getString each queue one success flag
 * through post. A system added to the engine calls update after every frame, and that hands the
 * queued flags to the registered handlers in order. Without that system the flags would pile up
 * unheard, so both ways of providing a store install it first.
 */
#include "platform/services/cloud_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/engine/engine.h"
#include "platform/services/cloud_webdav.h"

namespace wick {

namespace fs = std::filesystem;

// ---- Notifications ----

int CloudStore::addSyncHandler(CloudSyncHandler handler) {
  const int id = nextHandlerId_++;
  handlers_.emplace_back(id, std::move(handler));
  return id;
}

// An id that is not registered leaves the list unchanged.
void CloudStore::removeSyncHandler(int id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

// The lock covers only the queue, so a result may be posted from another thread; the handler list
// has no lock and belongs to the thread that runs update.
void CloudStore::post(bool success) {
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(success);
}

void CloudStore::update() {
  std::vector<bool> due;
  {
    // Takes the whole queue and releases the lock before any handler runs. A handler that calls
    // setString posts again, which would deadlock on a held mutex; its result waits for the next
    // update.
    std::lock_guard<std::mutex> lock(postedMutex_);
    due.swap(posted_);
  }
  for (bool ok : due) {
    // A handler may unregister itself (or another) while it runs.
    const auto handlers = handlers_;
    // Walking the copy means a handler removed during this round still hears the current result;
    // the change counts from the next one.
    for (const auto& [id, h] : handlers) {
      if (h) h(ok);
    }
  }
}

namespace {

// Hands the cloud store's notifications to its handlers after every frame.
class CloudStoreClock : public System {
 public:
  void afterFrame(Engine& engine) override {
    // The store is looked up anew each frame, so the clock holds no pointer to it.
    if (auto* s = engine.service<CloudStore>()) s->update();
  }
};

void ensureClock(Engine& engine) {
  if (!engine.system<CloudStoreClock>()) engine.addSystem(std::make_unique<CloudStoreClock>());
}

std::string errnoText() {
  return std::strerror(errno);
}

// Writes all of `data` to `fd`, retrying short writes and interruptions.
bool writeAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A short write moves on by what was taken: 100 bytes with 60 written leaves 40 for the next
    // pass.
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// ---- In memory ----

void MemoryCloudStore::initialize() {
  initialized_ = true;
  post(true);
}

void MemoryCloudStore::setString(const std::string& key, const std::string& value) {
  values_[key] = value;
  post(true);
}

std::optional<std::string> MemoryCloudStore::getString(const std::string& key) {
  // A missing key still posts success: the lookup worked, there was just nothing stored.
  post(true);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// ---- A folder ----

std::string cloudFileName(const std::string& key) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned, or one above 127 could give a negative index into the digits.
  // Because % is escaped too, different keys never share a name. Example: "a/b" becomes "a%2Fb",
  // as the slash is 0x2F, giving digits 2 and 15. Dots become %2E, so a key can neither climb out
  // of the folder nor match a temporary file, whose name starts with a dot.
  for (unsigned char c : key) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

DirectoryCloudStore::DirectoryCloudStore(Engine& engine, fs::path dir)
    : engine_(engine), dir_(std::move(dir)) {}

fs::path DirectoryCloudStore::fileOf(const std::string& key) const {
  return dir_ / cloudFileName(key);
}

void DirectoryCloudStore::initialize() {
  // Set even when the folder cannot be made; write tries to create it again each time.
  initialized_ = true;
  std::error_code ec;
  fs::create_directories(dir_, ec);
  const bool ok = !ec && fs::is_directory(dir_, ec);
  if (!ok) engine_.log().warn("cloud folder " + dir_.string() + " cannot be made: " + ec.message());
  engine_.log().info("cloud store: folder " + dir_.string());
  post(ok);
}

// Replaces the value through a temporary file: write, flush, close, rename, then flush the folder.
// Until the rename, a reader finds the old value whole. On false, `error` is filled and must not
// be null.
bool DirectoryCloudStore::write(const std::string& key, const std::string& value,
                                std::string* error) {
  if (key.empty()) {
    *error = "an empty key cannot be stored";
    return false;
  }
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) {
    *error = dir_.string() + ": " + ec.message();
    return false;
  }
  static std::atomic<unsigned> counter{0};
  const fs::path target = fileOf(key);
  // Process id and counter keep concurrent writers apart, and O_EXCL refuses a leftover of the
  // same name. The file sits in the target's own folder because rename cannot cross file systems.
  const fs::path tmp = dir_ / ("." + cloudFileName(key) + ".tmp-" + std::to_string(::getpid()) +
                               "-" + std::to_string(counter++));
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = tmp.string() + ": " + errnoText();
    return false;
  }
  // The data must be on disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  bool ok = writeAll(fd, value) && ::fsync(fd) == 0;
  if (!ok) *error = tmp.string() + ": " + errnoText();
  // Closes in every case, but reports a close error only if nothing failed earlier, so the first
  // cause is kept.
  if (::close(fd) != 0 && ok) {
    ok = false;
    *error = tmp.string() + ": " + errnoText();
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    *error = target.string() + ": " + errnoText();
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself reaches the disk only with the folder.
  const int dirFd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 || ::fsync(dirFd) != 0) {
    *error = dir_.string() + ": the folder cannot be flushed: " + errnoText();
    // The new value is already in place here; false says only that it may not survive a crash.
    ok = false;
  }
  if (dirFd >= 0) ::close(dirFd);
  return ok;
}

void DirectoryCloudStore::setString(const std::string& key, const std::string& value) {
  std::string error;
  const bool ok = write(key, value, &error);
  if (!ok) engine_.log().warn("cloud store: key " + key + " not written: " + error);
  post(ok);
}

std::optional<std::string> DirectoryCloudStore::getString(const std::string& key) {
  const fs::path file = fileOf(key);
  // O_NONBLOCK keeps the open from hanging if the name belongs to a pipe; the regular-file check
  // below then rejects it.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // No file, or no folder, means the key was never stored: that posts success with no value,
    // while other errors post failure.
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    if (!missing) engine_.log().warn("cloud store: " + file.string() + ": " + errnoText());
    post(missing);
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> out;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    engine_.log().warn("cloud store: " + file.string() + ": not a readable file");
  } else if (static_cast<uint64_t>(st.st_size) > maxValueBytes) {
    engine_.log().warn("cloud store: " + file.string() + ": " + std::to_string(st.st_size) +
                       " bytes, more than the store reads");
  } else {
    std::string text;
    char buf[8192];
    bool failed = false;
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        failed = true;
        break;
      }
      if (n == 0) break;
      text.append(buf, static_cast<size_t>(n));
      // Checked per chunk because the size from fstat may be outdated; a value of exactly the
      // limit is accepted.
      if (text.size() > maxValueBytes) {
        failed = true;  // it grew while being read
        break;
      }
    }
    if (failed) {
      engine_.log().warn("cloud store: " + file.string() + ": cannot be read");
    } else {
      // An empty file gives an empty string, which callers can tell from a missing key.
      out = std::move(text);
    }
  }
  ::close(fd);
  post(out.has_value());
  return out;
}

// ---- The game's store ----

CloudStore& cloudStore() {
  Engine* e = Engine::current();
  if (auto* s = e->service<CloudStore>()) return *s;
  ensureClock(*e);
  auto memory = std::make_shared<MemoryCloudStore>();
  e->provide<CloudStore>(memory);
  return *memory;
}

#if defined(__EMSCRIPTEN__)
namespace {

// In the browser there is no libcurl for WebDAV, and a folder would sit in the same
// browser storage as the save it should back up: backups are off, and every attempt
// reports that it failed.
class BrowserCloudStore : public CloudStore {
 public:
  explicit BrowserCloudStore(Engine& engine) : engine_(engine) {}
  void initialize() override {
    initialized_ = true;
    engine_.log().warn(
        "cloud store: backups (WebDAV or a folder) are not available in the browser; "
        "progress stays in this browser's storage");
    post(false);
  }
  bool isInitialized() const override { return initialized_; }
  void setString(const std::string&, const std::string&) override { post(false); }
  std::optional<std::string> getString(const std::string&) override {
    post(false);
    return std::nullopt;
  }

 private:
  Engine& engine_;
  bool initialized_ = false;
};

}  // namespace

void installCloudStore(Engine& engine, const fs::path&, const CloudOptions&) {
  ensureClock(engine);
  engine.provide<CloudStore>(std::make_shared<BrowserCloudStore>(engine));
}
#else
void installCloudStore(Engine& engine, const fs::path& saveDir, const CloudOptions& options) {
  ensureClock(engine);
  if (options.backend == "webdav") {
    engine.provide<CloudStore>(makeWebDavCloudStore(engine, saveDir, options));
    return;
  }
  if (options.backend != "directory") {
    engine.log().warn("cloud store: unknown backend \"" + options.backend +
                      "\" (directory or webdav); using the folder");
  }
  // With no folder configured, a save directory of /s gives /s/cloud.
  const fs::path dir = options.dir.empty() ? saveDir / "cloud" : options.dir;
  engine.provide<CloudStore>(std::make_shared<DirectoryCloudStore>(engine, dir));
}
#endif

}  // namespace wick
