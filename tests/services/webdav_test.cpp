// The WebDAV cloud store against a real WebDAV server on the loopback address
// (rclone's, over HTTPS with a certificate the test makes), and against a server
// that holds its answer, to show that no frame waits for the network.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "../title/title_fixture.h"
#include "platform/services/cloud_store.h"
#include "platform/services/cloud_webdav.h"
#include "state/cloud_record.h"

// Exercises the cloud store end to end. DavServer makes a self-signed certificate and runs a child
// server on a loopback port, and the tests hand its address, certificate and login to the store.
// The game tests put the store into a TitleGame, tap buttons and call settle() to run frames until
// no transfer is pending, because uploads end on their own time. Results are then read from the
// served folder, the save dumps, the sync reports or the log. Tests that need the child server
// skip when it does not run; the login and slow-server tests do without it.
extern char** environ;

namespace wick::testing {
namespace {

// Binding with sin_port left at zero makes the kernel pick an unused port, and getsockname reads
// back which one it was. The number comes in network byte order, so 8080 would arrive as the bytes
// 1F 90 and ntohs turns it back.
int freePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(s);
  return ntohs(a.sin_port);
}

// Probes by connecting: on loopback the connect succeeds once a process listens on the port and is
// refused before that. The probe sends nothing, so the server sees a client that leaves before the
// TLS handshake.
bool listening(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

// Starts a program without waiting for it, so the caller has to reap the returned pid. The argv
// pointers borrow the strings in args, which live until the call returns, and the closing null
// marks the end of the list.
pid_t spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Descriptors 1 and 2 of the child go to /dev/null, which keeps its output out of the test's
  // own.
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  // posix_spawnp looks the program up in PATH and returns an error number instead of setting
  // errno. A program that cannot be run may show up here or as a child that exits with 127;
  // runToEnd() sees that exit code, and DavServer::start() notices that nobody listens.
  const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

// Gives the exit code, or -1 if the program could not be started or was ended by a signal, so
// comparing with zero covers each kind of failure.
int runToEnd(const std::vector<std::string>& args) {
  const pid_t pid = spawn(args);
  if (pid < 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// rclone serving a folder over WebDAV on 127.0.0.1 with TLS and a login; started
// and stopped by the test.
class DavServer {
 public:
  DavServer() {
    cert_ = dir_.path() / "cert.pem";
    key_ = dir_.path() / "key.pem";
    root_ = dir_.path() / "root";
    std::filesystem::create_directories(root_ / "wick");
    if (runToEnd({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                  key_.string(), "-out", cert_.string()}) != 0) {
      why_ = "openssl cannot make a certificate";
      return;
    }
    start();
  }
  ~DavServer() { stop(); }
  void start() {
    // The port is chosen on the first start and then kept, so url() gives the same address after
    // stop().
    if (port_ == 0) port_ = freePort();
    pid_ = spawn({"rclone", "serve", "webdav", root_.string(), "--addr",
                  "127.0.0.1:" + std::to_string(port_), "--user", "wick", "--pass", "s3cret-pw",
                  "--cert", cert_.string(), "--key", key_.string(), "--config", "/dev/null"});
    if (pid_ < 0) {
      why_ = "rclone cannot be started";
      return;
    }
    // Waits at most 200 times 50 ms, about ten seconds, and goes on as soon as a connection
    // succeeds.
    for (int i = 0; i < 200 && !listening(port_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!listening(port_)) {
      why_ = "rclone did not start listening";
      stop();
    }
  }
  // Clearing pid_ makes a second call do nothing. The destructor relies on this when a test, or a
  // failed start(), has already stopped the server.
  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      // A server that does not stop within five seconds is killed.
      int waited = 0;
      // With WNOHANG, waitpid returns 0 while the child still runs; the pid of the reaped child or
      // an error ends the loop. Testing for exactly 100 sends SIGKILL once, after 100 waits of 50
      // ms.
      while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (++waited == 100) ::kill(pid_, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    pid_ = -1;
  }
  // Means started and not yet stopped; it does not ask whether the child is still alive.
  bool running() const { return pid_ > 0; }
  const std::string& why() const { return why_; }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/wick/"; }
  // The certificate signs itself, so the same file serves as the authority the store has to
  // accept.
  const std::filesystem::path& ca() const { return cert_; }
  const std::filesystem::path& root() const { return root_; }

 private:
  // The destructor body runs before members are destroyed, so the server is stopped while its
  // folder is still held.
  TempDir dir_{"wick-dav"};
  std::filesystem::path cert_, key_, root_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string why_;
};

// The stream is closed at the end of its statement, and chmod then sets the exact mode whatever
// the umask is. The mode matters because a login file with mode 0644 is refused.
std::filesystem::path loginFile(const TempDir& d, const std::string& text, int mode = 0600) {
  const auto p = d.path() / "cloud-login";
  std::ofstream(p) << text << "\n";
  ::chmod(p.c_str(), static_cast<mode_t>(mode));
  return p;
}

// Runs frames until the store's transfers are done (real time passes meanwhile).
void settle(TitleGame& g, int seconds = 15) {
  auto* store = dynamic_cast<WebDavCloudStore*>(&cloudStore());
  ASSERT_TRUE(store);
  // The default of 15 gives 1500 rounds of one frame and a 10 ms pause. The pause lets real time
  // pass for the network, which frames alone would not do.
  for (int i = 0; i < seconds * 100; ++i) {
    g.frames(1);
    if (store->pendingTransfers() == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  g.frames(1);
  EXPECT_EQ(store->pendingTransfers(), 0) << "transfers did not end";
}

CloudOptions davOptions(const DavServer& s, const std::filesystem::path& login) {
  CloudOptions o;
  o.backend = "webdav";
  o.url = s.url();
  o.caFile = s.ca();
  o.credentials = login;
  return o;
}

// GTEST_SKIP returns from the function it stands in, so this macro belongs directly in a test
// body. It expands to two statements, and the semicolon after its use ends the skip message.
#define START_SERVER(name) \
  DavServer name;          \
  if (!name.running()) GTEST_SKIP() << "no WebDAV server here: " << name.why()

TEST(WebDav, ABackupRestoresOnAFreshInstallAndTheServerGoingDownChangesNothing) {
  START_SERVER(server);
  TempDir keys{"wick-dav-login"};
  const auto login = loginFile(keys, "wick:s3cret-pw");
  std::string firstDump;
  {
    TitleGame first;
    installCloudStore(first.engine, first.dir.path(), davOptions(server, login));
    std::vector<bool> cleared(1000, false);
    for (int l = 0; l <= 8; ++l) cleared[static_cast<size_t>(l)] = true;
    std::vector<int32_t> best(61, 0);
    // Each level gets its own score, from 150 for level 1 to 1200 for level 8, so a shifted or
    // partly restored array would show in the comparison.
    for (int l = 1; l <= 8; ++l) best[static_cast<size_t>(l)] = 150 * l;
    first.store().saveInt("currentLevel", 6);
    first.store().saveBoolArray("LevelCleared", cleared);
    first.store().saveIntArray("playerMaxScoreRecord", best);
    first.store().saveBoolArray("TutorialOnce", {true, true, true});
    first.loadTitle();
    first.frames(60);  // signed in: the store fetches the folder
    settle(first);
    for (const char* b : {"CloudButton", "BackupButton", "YesButton"}) first.tap(b);
    settle(first);
    EXPECT_TRUE(std::filesystem::exists(server.root() / "wick" / "kKeySingleton"));

    EXPECT_FALSE(first.engine.log().contains("s3cret-pw"));
    // The dump reads the save directory, so pending saves must be written out first.
    ASSERT_TRUE(first.store().flush(5000));
    firstDump = saveDumpJson(first.dir.path());
  }
  {
    TitleGame fresh;
    // This game has a save directory of its own, so level 6 can reach it only through the server.
    installCloudStore(fresh.engine, fresh.dir.path(), davOptions(server, login));
    fresh.loadTitle();
    fresh.frames(60);
    settle(fresh);
    for (const char* b : {"CloudButton", "RestoreButton", "YesButton"}) fresh.tap(b);
    fresh.frames(2);
    EXPECT_EQ(fresh.record().currentLevel, 6) << "the title shows the restored level";
    ASSERT_TRUE(fresh.store().flush(5000));
    const auto a = nlohmann::json::parse(firstDump);
    const auto b = nlohmann::json::parse(saveDumpJson(fresh.dir.path()));
    for (const char* key :
         {"currentLevel", "LevelCleared", "playerMaxScoreRecord", "TutorialOnce"}) {
      EXPECT_EQ(a[key], b[key]) << key;
    }
  }

  // The server goes down: a backup fails with a log line, and a fresh install's
  // restore finds nothing and changes nothing.
  server.stop();
  // stop() leaves the port number in place, so this game uses the same address as before and finds
  // nobody listening.
  TitleGame down;
  installCloudStore(down.engine, down.dir.path(), davOptions(server, login));
  std::vector<bool> reports;
  cloudStore().addSyncHandler([&](bool ok) { reports.push_back(ok); });
  down.loadTitle();
  down.frames(60);
  settle(down);
  ASSERT_TRUE(down.store().flush(5000));
  const std::string before = saveDumpJson(down.dir.path());
  for (const char* b : {"CloudButton", "RestoreButton", "YesButton"}) down.tap(b);
  // The window is still open after YesButton, which is why the next round of taps starts with
  // NoButton.
  EXPECT_TRUE(down.shown("ConfirmWindow"));
  ASSERT_TRUE(down.store().flush(5000));
  EXPECT_EQ(saveDumpJson(down.dir.path()), before);
  for (const char* b : {"NoButton", "BackupButton", "YesButton"}) down.tap(b);
  settle(down);
  EXPECT_TRUE(down.engine.log().contains("cloud store: PROPFIND"));
  EXPECT_TRUE(down.engine.log().contains("cloud store: PUT"));
  // The log shows two kinds of failed request, and the backup is the last thing tried, so the last
  // report belongs to it.
  ASSERT_GE(reports.size(), 2u);
  EXPECT_FALSE(reports.back()) << "the failed backup is reported as such";
}

TEST(WebDav, ABackupMadeJustBeforeQuittingStillReachesTheServer) {
  START_SERVER(server);
  TempDir keys{"wick-dav-login"};
  Engine engine;
  engine.log().setQuiet(true);
  WebDavOptions o;
  o.url = server.url();
  o.caFile = server.ca();
  o.login = WebDavLogin{"wick", "s3cret-pw"};
  {
    // No frame and no update() runs here, so the upload has to be finished by the time the store's
    // destructor returns at the closing brace.
    WebDavCloudStore store(engine, o);
    store.setString("kKeySingleton", "last words");
  }  // the game quits at once
  std::ifstream in(server.root() / "wick" / "kKeySingleton");
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(text, "last words");
}

TEST(WebDav, AWrongLoginFailsWithoutShowingIt) {
  START_SERVER(server);
  TempDir keys{"wick-dav-login"};
  TitleGame g;
  installCloudStore(g.engine, g.dir.path(), davOptions(server, loginFile(keys, "wick:not-it-9")));
  // No title scene is loaded in this test, so the store is initialized by hand.
  cloudStore().initialize();
  cloudStore().setString("k", "v");
  settle(g);
  EXPECT_TRUE(g.engine.log().contains("answered 401"));
  for (const auto& line : g.engine.log().recent()) {
    EXPECT_EQ(line.find("not-it-9"), std::string::npos) << line;
  }
}

TEST(WebDav, LoginsAndAddressesThatAreRefused) {
  TempDir d{"wick-dav-login"};
  std::string error;
  EXPECT_FALSE(readWebDavLogin(loginFile(d, "me:pw", 0644), true, &error));
  EXPECT_NE(error.find("other users can read it"), std::string::npos) << error;
  // The login is split at the first colon, so "me:pw:with:colons" gives the user "me" and keeps
  // the other colons in the password. The newline that loginFile() adds is not part of the
  // password.
  const auto ok = readWebDavLogin(loginFile(d, "me:pw:with:colons", 0600), true, &error);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->user, "me");
  EXPECT_EQ(ok->password, "pw:with:colons");
  ::setenv("WICK_CLOUD_USER", "envuser", 1);
  ::setenv("WICK_CLOUD_PASSWORD", "envpw", 1);
  // The file "none" does not exist, so the login has to come from the two variables. They are
  // unset before the checks, so a failing check cannot leave them to later tests, and the same
  // call then finds no login.
  const auto env = readWebDavLogin(d.path() / "none", true, &error);
  ::unsetenv("WICK_CLOUD_USER");
  ::unsetenv("WICK_CLOUD_PASSWORD");
  ASSERT_TRUE(env);
  EXPECT_EQ(env->user, "envuser");
  EXPECT_FALSE(readWebDavLogin(d.path() / "none", true, &error));

  Engine engine;
  engine.log().setQuiet(true);
  struct Case {
    const char* url;
    bool loopbackHttp;
    const char* says;
  };
  // The first two cases show that plain HTTP needs both a loopback host and the option: one has
  // the option but another host, the other has the host but not the option.
  for (const Case& c : {Case{"http://example.org/dav/", true, "must use https://"},
                        Case{"http://127.0.0.1:9/dav/", false, "must use https://"},
                        Case{"https://me:pw@example.org/dav/", false, "holds a login"},
                        Case{"ftp://example.org/", false, "must start with https://"}}) {
    WebDavOptions o;
    o.url = c.url;
    o.allowPlainHttpToLoopback = c.loopbackHttp;
    std::string why;
    // A refused address does not stop construction: the reason lands in `why`, and the store still
    // takes values but reports each send as failed.
    WebDavCloudStore store(engine, o, &why);
    EXPECT_NE(why.find(c.says), std::string::npos) << c.url << ": " << why;
    std::vector<bool> reports;
    store.addSyncHandler([&](bool r) { reports.push_back(r); });
    store.setString("k", "v");
    // No engine frames run here, so update() is called by hand to deliver the report, for at most
    // 200 times 5 ms.
    for (int i = 0; i < 200 && reports.empty(); ++i) {
      store.update();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(reports, std::vector<bool>{false}) << c.url;
  }
}

TEST(WebDav, ASlowServerBlocksNoFrame) {
  // A server on the loopback address that takes the request and answers only when
  // told (or after ten seconds).
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t n = sizeof a;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
  ::listen(listener, 4);
  std::atomic<bool> release{false};
  std::atomic<bool> requested{false};
  std::thread server([&] {
    const int c = ::accept(listener, nullptr, nullptr);
    if (c < 0) return;
    char buf[4096];
    ssize_t got = ::recv(c, buf, sizeof buf, 0);
    // Set once the first bytes arrive, so the test knows that a transfer is really under way
    // before it counts frames.
    if (got > 0) requested = true;
    for (int i = 0; i < 1000 && !release; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Drain the body, then answer.
    ::recv(c, buf, sizeof buf, MSG_DONTWAIT);
    // A zero Content-Length marks the answer as complete, so the client does not wait for a body.
    const char* answer = "HTTP/1.1 201 Created\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    ::send(c, answer, std::strlen(answer), 0);
    ::close(c);
  });

  TitleGame g;
  WebDavOptions o;
  o.url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/dav/";
  o.allowPlainHttpToLoopback = true;
  g.engine.provide<CloudStore>(std::make_shared<WebDavCloudStore>(g.engine, o));
  auto& store = static_cast<WebDavCloudStore&>(cloudStore());
  std::vector<bool> reports;
  store.addSyncHandler([&](bool ok) { reports.push_back(ok); });
  store.setString("kKeySingleton", "text");
  EXPECT_EQ(store.getString("kKeySingleton"), "text") << "the value is there at once";
  // The request leaves although no frame runs in this loop, so sending does not depend on the
  // game's frames.
  for (int i = 0; i < 500 && !requested; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(requested);
  // The server holds its answer while the game runs a second of frames.
  const uint64_t before = g.engine.clock().frameCount;
  g.frames(60);
  EXPECT_EQ(g.engine.clock().frameCount, before + 60);
  EXPECT_TRUE(reports.empty()) << "no answer yet";
  // The transfer is still open after 60 frames, so those frames ran while an answer was
  // outstanding.
  EXPECT_EQ(store.pendingTransfers(), 1);
  release = true;
  settle(g);
  EXPECT_EQ(reports, std::vector<bool>{true});
  // The thread uses the listener and both flags by reference, so it has to end before they go
  // away.
  server.join();
  ::close(listener);
}

}  // namespace
}  // namespace wick::testing
