// A read-only look at a save changes nothing, and a save file that is not a regular
// file (a pipe, a socket, a directory) never blocks the game.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "store_test_support.h"

namespace wick::test {
namespace {

// Every file under dir with its bytes (what a look must leave alone).
std::map<std::string, std::string> snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    std::string bytes = "<" + std::to_string(static_cast<int>(e.status().type())) + ">";
    if (e.is_regular_file()) bytes += readFile(e.path());
    out[e.path().lexically_relative(dir).string()] = bytes;
  }
  return out;
}

TEST(SaveStoreReading, ALookChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;
    size_t keys;
  };
  const std::vector<Case> cases = {
      {"no save yet", [](const TempDir&) {}, 0},
      {"an empty file", [](const TempDir& d) { std::ofstream(d.saveFile()); }, 0},
      {"a damaged file",
       [](const TempDir& d) { std::ofstream(d.saveFile()) << "certainly not a database"; }, 0},
      {"a good save",
       [](const TempDir& d) {
         SaveStore s = SaveStore::open(d.path(), [](const std::string&) {});
         s.saveInt("currentLevel", 7);
         s.saveBoolArray("LevelCleared", {true, true});
       },
       2},
      {"a pipe", [](const TempDir& d) { ASSERT_EQ(::mkfifo(d.saveFile().c_str(), 0600), 0); }, 0},
  };
  for (const Case& c : cases) {
    TempDir d;
    const auto dir = d.path() / "save";
    std::filesystem::create_directories(dir);
    TempDir inner;  // the case builds in a folder of its own, then it is moved under dir
    c.make(inner);
    for (const auto& e : std::filesystem::directory_iterator(inner.path())) {
      std::filesystem::rename(e.path(), dir / e.path().filename());
    }
    const auto before = snapshot(d.path());
    LogLines log;
    {
      SaveStore look = SaveStore::openForReading(dir, log.sink());
      EXPECT_EQ(look.allEntries().size(), c.keys) << c.name << ": " << log.joined();
    }
    EXPECT_EQ(snapshot(d.path()), before) << c.name << " was changed by a look";
    EXPECT_LE(log.lines.size(), 1u) << c.name << ": " << log.joined();
  }
  // A look at a folder that does not exist creates none.
  TempDir d;
  {
    SaveStore look = SaveStore::openForReading(d.path() / "none", [](const std::string&) {});
  }
  EXPECT_FALSE(std::filesystem::exists(d.path() / "none"));
}

TEST(SaveStoreReading, ASaveFileThatIsNoFileIsSetAsideUnopened) {
  for (const char* kind : {"pipe", "socket", "directory"}) {
    TempDir d;
    if (std::string(kind) == "pipe") {
      ASSERT_EQ(::mkfifo(d.saveFile().c_str(), 0600), 0);
    } else if (std::string(kind) == "directory") {
      std::filesystem::create_directory(d.saveFile());
    } else {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      const std::string p = d.saveFile().string();
      ASSERT_LT(p.size(), sizeof addr.sun_path);
      std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
      ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
      ::close(fd);
    }
    LogLines log;
    SaveStore s = SaveStore::open(d.path(), log.sink());
    EXPECT_EQ(s.mode(), SaveStore::Mode::Disk) << kind << ": " << log.joined();
    EXPECT_TRUE(std::filesystem::is_regular_file(d.saveFile())) << kind;
    EXPECT_TRUE(s.saveInt("currentLevel", 2)) << kind;
    ASSERT_EQ(log.lines.size(), 1u) << kind << ": " << log.joined();
    EXPECT_NE(log.lines[0].find("not a file; moved it to"), std::string::npos) << log.lines[0];
    // The odd thing is kept beside it, untouched.
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(d.path())) {
      aside += e.path().filename().string().rfind("save.db.damaged-", 0) == 0;
    }
    EXPECT_EQ(aside, 1) << kind;
  }
}

}  // namespace
}  // namespace wick::test
