/*
 * Mirrors a WebDAV folder in a local map, so the game's sets and gets return without waiting for
 * the network. setString() and initialize() queue jobs, one worker thread takes them in order and
 * does the HTTP through curl, and update() on the main thread merges fetched values and raises the
 * notifications. The map and the counts of unsent writes are used by the main thread alone and
 * have no lock; the job and result queues share a mutex. With an unusable address jobs still take
 * this path, each ending in the same error.
 */
#include "platform/services/cloud_webdav.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>

#include "platform/engine/engine.h"

namespace wick {

namespace fs = std::filesystem;

// ---- The login ----

std::optional<WebDavLogin> readWebDavLogin(const fs::path& file, bool required,
                                           std::string* error) {
  const char* user = std::getenv("WICK_CLOUD_USER");
  const char* pass = std::getenv("WICK_CLOUD_PASSWORD");
  // The environment wins over the file, which is then not looked at. The password may be empty,
  // the user may not.
  if (user && pass && *user) return WebDavLogin{user, pass};
  auto fail = [&](const std::string& what) -> std::optional<WebDavLogin> {
    if (error) *error = what;
    return std::nullopt;
  };
  struct stat st {};
  if (file.empty() || ::stat(file.c_str(), &st) != 0) {
    if (required)
      return fail(
          "no login: set WICK_CLOUD_USER and WICK_CLOUD_PASSWORD, or write "
          "user:password into " +
          file.string());
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) return fail(file.string() + ": is not a file");
  // The mask covers the group and other bits: mode 0640 leaves 040 and is refused, 0600 leaves 0.
  if ((st.st_mode & 077) != 0) {
    return fail(file.string() + ": other users can read it; the login is not used (chmod 600 it)");
  }
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Only the first colon separates, so a password may hold more of them: "me:a:b" is user "me"
  // with password "a:b".
  const size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) {
    return fail(file.string() + ": the first line must be user:password");
  }
  return WebDavLogin{line.substr(0, colon), line.substr(colon + 1)};
}

namespace {

std::once_flag curlOnce;

// The folder's address with a closing '/', or an error naming what is wrong.
bool checkUrl(std::string& url, bool allowPlainLoopback, std::string* error) {
  const bool https = url.rfind("https://", 0) == 0;
  const bool http = url.rfind("http://", 0) == 0;
  if (!https && !http) {
    *error = "the cloud address must start with https://";
    return false;
  }
  const size_t hostStart = url.find("//") + 2;
  const size_t hostEnd = url.find('/', hostStart);
  const std::string authority = url.substr(hostStart, hostEnd - hostStart);
  if (authority.find('@') != std::string::npos) {
    *error = "the cloud address holds a login; put it in the login file or the environment";
    return false;
  }
  if (http) {
    std::string host = authority.substr(0, authority.rfind(':'));
    // An IPv6 host holds colons itself, so it is cut at the bracket instead: for "[::1]" without a
    // port, the cut at the last colon would leave "[:".
    if (authority.front() == '[') host = authority.substr(0, authority.find(']') + 1);
    const bool loopback = host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    if (!(allowPlainLoopback && loopback)) {
      *error = "the cloud address must use https:// (plain http would send the login in clear)";
      return false;
    }
  }
  if (url.back() != '/') url += '/';
  return true;
}

struct Sink {
  std::string data;
  size_t limit = 0;
  bool overflow = false;
};

size_t collect(char* p, size_t size, size_t n, void* user) {
  auto* s = static_cast<Sink*>(user);
  const size_t bytes = size * n;
  // Tested before appending, so the data stays within the limit. Returning fewer bytes than were
  // handed over makes curl fail the transfer, and the flag tells the caller why.
  if (s->data.size() + bytes > s->limit) {
    s->overflow = true;
    return 0;  // stops the transfer
  }
  s->data.append(p, bytes);
  return bytes;
}

struct Source {
  const std::string* data;
  size_t at = 0;
};

size_t provide(char* p, size_t size, size_t n, void* user) {
  auto* s = static_cast<Source*>(user);
  // The position does not pass the end, so the subtraction cannot wrap; once it is reached, the 0
  // returned tells curl the body is complete.
  const size_t bytes = std::min(size * n, s->data->size() - s->at);
  std::copy_n(s->data->data() + s->at, bytes, p);
  s->at += bytes;
  return bytes;
}

// A request sent again (after the server asked for a login) starts its body over.
int rewind(void* user, curl_off_t offset, int origin) {
  auto* s = static_cast<Source*>(user);
  if (origin != SEEK_SET || offset < 0 || static_cast<size_t>(offset) > s->data->size()) {
    return CURL_SEEKFUNC_CANTSEEK;
  }
  s->at = static_cast<size_t>(offset);
  return CURL_SEEKFUNC_OK;
}

// curl calls this during a transfer and aborts it on a nonzero result, which is how the destructor
// cuts a running request short.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

std::string percentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A '%' without two hex digits after it is copied as it is: "%41" becomes "A", "50%" stays.
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

// ---- The store ----

WebDavCloudStore::WebDavCloudStore(Engine& engine, WebDavOptions options, std::string* error)
    : engine_(engine), options_(std::move(options)) {
  std::call_once(curlOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (!checkUrl(options_.url, options_.allowPlainHttpToLoopback, &unusable_)) {
    usable_ = false;
    if (error) *error = unusable_;
  }
  // Started last, because the worker reads the address that checkUrl() completes and the usable
  // flag. It also runs for an unusable store, so that each job still gets its failure reported.
  worker_ = std::thread([this] { run(); });
}

WebDavCloudStore::~WebDavCloudStore() {
  {
    // A backup made just before quitting still reaches the server: queued writes get
    // a few seconds to finish; a fetch is not waited for.
    std::unique_lock<std::mutex> lock(mutex_);
    std::erase_if(jobs_, [](const Job& j) { return j.kind == Job::Kind::Pull; });
    drained_.wait_for(lock, std::chrono::seconds(kQuitWaitSeconds),
                      [this] { return jobs_.empty() && running_ == 0; });
    // Set under the mutex, so the worker cannot miss it between testing its condition and going to
    // sleep.
    stop_ = true;
    jobs_.clear();
  }
  // Without this, the join could last until the running request times out.
  abort_ = true;
  wake_.notify_all();
  worker_.join();
}

void WebDavCloudStore::initialize() {
  initialized_ = true;
  engine_.log().info("cloud store: WebDAV folder " + options_.url);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({Job::Kind::Pull, {}, {}});
  }
  wake_.notify_one();
}

void WebDavCloudStore::setString(const std::string& key, const std::string& value) {
  values_[key] = value;
  // A count, not a flag: two quick sets of one key queue two jobs, and the key must stay protected
  // from fetched values until both are reported.
  unsent_[key] += 1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({Job::Kind::Put, key, value});
  }
  wake_.notify_one();
}

// Answers from the local map without a request or a notification. Until a first fetch is merged,
// it knows only the values set through this store.
std::optional<std::string> WebDavCloudStore::getString(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

int WebDavCloudStore::pendingTransfers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Jobs move between these three places under the mutex, so each is counted once. A result that
  // update() has not taken yet still counts as pending.
  return static_cast<int>(jobs_.size()) + running_ + static_cast<int>(done_.size());
}

void WebDavCloudStore::update() {
  std::deque<Done> finished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished.swap(done_);
  }
  for (Done& d : finished) {
    if (!d.ok) engine_.log().warn("cloud store: " + d.error);
    if (d.pull && d.ok) {
      // What was set here since the fetch began is newer than the server's copy.
      for (auto& [key, value] : d.values) {
        // This relies on the single worker returning results in job order: a set made during the
        // fetch is reported after it, so its key is still counted here.
        if (!unsent_.count(key)) values_[key] = std::move(value);
      }
    }
    if (!d.pull) {
      auto it = unsent_.find(d.key);
      if (it != unsent_.end() && --it->second <= 0) unsent_.erase(it);
    }
    post(d.ok);
  }
  // Called after the posts above, so their flags reach the handlers in the same frame.
  CloudStore::update();
}

void WebDavCloudStore::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++running_;
    }
    // Runs without the lock, so the main thread can go on queueing during a slow request; running_
    // stands for the job meanwhile.
    Done d = transfer(job);
    std::lock_guard<std::mutex> lock(mutex_);
    --running_;
    drained_.notify_all();
    if (stop_) return;
    done_.push_back(std::move(d));
  }
}

// Runs on the worker thread, so it must not touch values_ or unsent_; what it finds travels back
// in the Done.
WebDavCloudStore::Done WebDavCloudStore::transfer(const Job& job) {
  Done d;
  d.pull = job.kind == Job::Kind::Pull;
  d.key = job.key;
  if (!usable_) {
    d.error = unusable_;
    return d;
  }
  // One request; returns the HTTP status (0 when the transfer itself failed).
  auto request = [&](const std::string& method, const std::string& url, const std::string* body,
                     Sink* sink, const char* depth) -> long {
    CURL* c = curl_easy_init();
    if (!c) {
      d.error = "the transfer cannot be set up";
      return 0;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    // Keeps curl from using signals for its timeouts, which does not suit a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options_.connectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, options_.transferTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &abort_);
    if (!options_.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options_.caFile.c_str());
    if (options_.login) {
      // With two schemes allowed, curl may first have to learn which one the server takes and then
      // send the body again, which is what rewind() is for.
      curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
      curl_easy_setopt(c, CURLOPT_USERNAME, options_.login->user.c_str());
      curl_easy_setopt(c, CURLOPT_PASSWORD, options_.login->password.c_str());
    }
    curl_slist* headers = nullptr;
    Source source{body};
    if (method == "PUT") {
      curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
      curl_easy_setopt(c, CURLOPT_READFUNCTION, provide);
      curl_easy_setopt(c, CURLOPT_READDATA, &source);
      curl_easy_setopt(c, CURLOPT_SEEKFUNCTION, rewind);
      curl_easy_setopt(c, CURLOPT_SEEKDATA, &source);
      curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body->size()));
    } else if (method != "GET") {
      curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
      if (body) {
        // curl keeps this pointer and does not copy the text, so the body must live until the
        // request has been performed.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
        headers = curl_slist_append(headers, "Content-Type: application/xml");
      }
    }
    if (depth) headers = curl_slist_append(headers, (std::string("Depth: ") + depth).c_str());
    if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    // Answers nobody reads need a sink too, or curl would print them to standard output. One
    // longer than 64 KiB fails the request.
    Sink discard{{}, 64 * 1024, false};
    Sink* into = sink ? sink : &discard;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, into);
    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);
    // An HTTP error such as 404 is no failure to curl here and comes back as a status, so callers
    // must check both for 0 and for the codes they accept.
    if (rc != CURLE_OK) {
      d.error = method + " " + url + ": " +
                (into->overflow ? std::string("the answer is too large")
                 : errbuf[0]    ? std::string(errbuf)
                                : std::string(curl_easy_strerror(rc)));
      return 0;
    }
    return status;
  };
  auto httpError = [&](const std::string& what, long status) {
    d.error = what + ": the server answered " + std::to_string(status);
  };

  if (job.kind == Job::Kind::Put) {
    const std::string url = options_.url + cloudFileName(job.key);
    long status = request("PUT", url, &job.value, nullptr, nullptr);
    if (status == 404 || status == 409) {
      // The folder is not there yet: make it, then try once more.
      request("MKCOL", options_.url, nullptr, nullptr, nullptr);
      // The MKCOL result is not checked, since this second PUT shows whether the folder is there
      // now. An error text it left behind is read only if the job fails.
      status = request("PUT", url, &job.value, nullptr, nullptr);
    }
    if (status == 0) return d;
    if (status < 200 || status >= 300) {
      httpError("PUT " + url, status);
      return d;
    }
    d.ok = true;
    return d;
  }

  // A pull: list the folder, then fetch each file in it.
  static const std::string propfind =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\"><d:prop>"
      "<d:resourcetype/></d:prop></d:propfind>";
  // Depth 1 asks for the folder and its direct entries, not for what lies in subfolders.
  Sink listing{{}, 4 * 1024 * 1024, false};
  const long status = request("PROPFIND", options_.url, &propfind, &listing, "1");
  if (status == 0) return d;
  if (status == 404) {
    d.ok = true;  // no folder: nothing backed up yet
    return d;
  }
  if (status != 207) {
    httpError("PROPFIND " + options_.url, status);
    return d;
  }
  // Servers differ in the namespace prefix, so any or none is accepted:
  // "<D:href>/dav/save</D:href>" yields "/dav/save".
  static const std::regex href("<(?:[A-Za-z0-9_]+:)?href>([^<]*)</(?:[A-Za-z0-9_]+:)?href>");
  for (auto it = std::sregex_iterator(listing.data.begin(), listing.data.end(), href);
       it != std::sregex_iterator(); ++it) {
    std::string path = (*it)[1].str();
    if (path.empty() || path.back() == '/') continue;  // the folder itself, or a subfolder
    // Only the last part is used and joined to the configured address, so the fetch stays in that
    // folder whether the server lists full addresses or bare paths.
    const std::string segment = path.substr(path.rfind('/') + 1);
    const std::string file = percentDecode(segment);
    if (file.empty() || file.front() == '.') continue;
    const std::string key = percentDecode(file);
    if (cloudFileName(key) != file) continue;  // not a file this store writes
    Sink value{{}, maxValueBytes, false};
    const long got = request("GET", options_.url + segment, nullptr, &value, nullptr);
    // One failed file fails the whole pull, and update() then ignores the values gathered so far,
    // so a partial fetch is not merged.
    if (got == 0) return d;
    if (got != 200) {
      httpError("GET " + options_.url + segment, got);
      return d;
    }
    d.values[key] = std::move(value.data);
  }
  d.ok = true;
  return d;
}

std::shared_ptr<CloudStore> makeWebDavCloudStore(Engine& engine, const fs::path& saveDir,
                                                 const CloudOptions& options) {
  WebDavOptions w;
  w.url = options.url;
  w.caFile = options.caFile;
  w.allowPlainHttpToLoopback = options.allowPlainHttpToLoopback;
  std::string error;
  const fs::path loginFile =
      options.credentials.empty() ? saveDir / "cloud-login" : options.credentials;
  // The login is optional here: a missing file gives no warning, and requests then go out without
  // one.
  w.login = readWebDavLogin(loginFile, false, &error);
  if (!error.empty()) engine.log().warn("cloud store: " + error);
  // Cleared so that a login message is not logged a second time as an address problem.
  error.clear();
  auto store = std::make_shared<WebDavCloudStore>(engine, std::move(w), &error);
  if (!error.empty()) engine.log().warn("cloud store: " + error);
  return store;
}

}  // namespace wick
