// Every file the game reads (level, settings, language, cloud texts) goes through the same guards:
// a number too large for any type, a key given twice, a directory, a FIFO, a device or an oversized
// file each give one line naming the file, never an exception, a hang or an unbounded read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "level/level_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/text_file.h"
#include "platform/services/cloud_store.h"
#include "platform/services/localization.h"
#include "platform/services/settings.h"
#include "state/cloud_record.h"
#include "state/game_state.h"
#include "support/temp_dir.h"

namespace wick::testing {
namespace {

// One reader: reads `file` and returns every line it reported (empty: accepted).
struct Reader {
  std::string name;
  std::string good;  // a small file the reader accepts
  std::string tooLargeAt;
  std::function<std::string(const std::filesystem::path&)> read;
};

std::vector<Reader> readers() {
  return {
      {"level", R"({"pieces": []})", std::to_string(kMaxContentBytes),
       [](const std::filesystem::path& f) {
         std::string e;
         if (loadLevelFile(f, 0, &e)) return std::string();
         return e;
       }},
      {"settings", R"({"volume": 0.5})", std::to_string(kMaxSettingsBytes),
       [](const std::filesystem::path& f) {
         std::string e;
         Settings::load(f, &e);
         return e;
       }},
      {"language", R"({"name": "English", "terms": {"a": "b"}})", std::to_string(kMaxContentBytes),
       [](const std::filesystem::path& f) {
         // The fallback language file of a folder of its own.
         const auto dir = f.parent_path() / "lang";
         std::filesystem::remove_all(dir);
         std::filesystem::create_directories(dir);
         std::filesystem::rename(f, dir / "en.json");
         std::string lines;
         Localization::load(dir, "en", [&](const std::string& w) { lines += w + "\n"; });
         std::filesystem::rename(dir / "en.json", f);
         return lines;
       }},
  };
}

TEST(ReaderLimits, EveryReaderTurnsEveryBadFileIntoOneLine) {
  Engine engine(Engine::Options{});
  engine.log().setQuiet(true);
  TempDir d;
  struct Bad {
    std::string label;
    std::function<void(const std::filesystem::path&, const Reader&)> make;
    std::function<std::string(const Reader&)> says;
  };
  auto write = [](const std::filesystem::path& f, const std::string& text) {
    std::filesystem::remove_all(f);
    std::ofstream(f, std::ios::binary) << text;
  };
  const std::vector<Bad> bad = {
      {"number too large",
       [&](const auto& f, const Reader&) { write(f, R"({"volume": 1e999, "pieces": []})"); },
       [](const Reader&) { return std::string("the number 1e999 is too large"); }},
      {"negative number too large",
       [&](const auto& f, const Reader&) { write(f, R"({"x": [-1e400]})"); },
       [](const Reader&) { return std::string("is too large"); }},
      {"key given twice",
       [&](const auto& f, const Reader&) { write(f, R"({"pieces": [], "pieces": []})"); },
       [](const Reader&) { return std::string("the key \"pieces\" appears twice"); }},
      {"syntax error", [&](const auto& f, const Reader&) { write(f, "{\"a\": "); },
       [](const Reader&) { return std::string("not valid JSON at byte"); }},
      {"directory",
       [](const auto& f, const Reader&) {
         std::filesystem::remove_all(f);
         std::filesystem::create_directory(f);
       },
       [](const Reader&) { return std::string("is a directory, not a file"); }},
      {"fifo",
       [](const auto& f, const Reader&) {
         std::filesystem::remove_all(f);
         ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
       },
       [](const Reader&) { return std::string("is a pipe, not a file"); }},
      {"oversized",
       [&](const auto& f, const Reader& r) {
         write(f, r.good);
         std::filesystem::resize_file(f, std::stoull(r.tooLargeAt) + 1);  // sparse
       },
       [](const Reader& r) { return "is larger than " + r.tooLargeAt + " bytes"; }},
  };
  const auto file = d.path() / "file.json";
  for (const Reader& r : readers()) {
    write(file, r.good);
    EXPECT_EQ(r.read(file), "") << r.name << " refuses its good file";
    for (const Bad& b : bad) {
      b.make(file, r);
      const std::string lines = r.read(file);
      EXPECT_NE(lines.find(b.says(r)), std::string::npos)
          << r.name << ", " << b.label << ": said \"" << lines << "\"";
      // The line names the file (the language reader reads it as the folder's en.json).
      EXPECT_NE(lines.find(".json: "), std::string::npos) << r.name << ", " << b.label;
      const auto newlines = std::count(lines.begin(), lines.end(), '\n');
      EXPECT_LE(newlines, 1) << r.name << ", " << b.label << ": " << lines;
    }
    std::filesystem::remove_all(file);
  }
  // The cloud folder's key files are read the same careful way: a FIFO under a key
  // is refused at once instead of waiting for a writer.
  {
    const auto cloudDir = d.path() / "cloud";
    std::filesystem::create_directories(cloudDir);
    DirectoryCloudStore store(engine, cloudDir);
    ASSERT_EQ(::mkfifo(store.fileOf("kKeySingleton").c_str(), 0600), 0);
    EXPECT_EQ(store.getString("kKeySingleton"), std::nullopt);
    EXPECT_TRUE(engine.log().contains("not a readable file"));
  }
  // The cloud record reader answers every hostile text with one line.
  for (const std::string& text : std::vector<std::string>{
           R"({"currentLevel": 1e999})", R"({"currentLevel": 4294967297})", "{\"a\": ", "[]",
           R"({"currentLevel": 1, "currentLevel": 2})", std::string(70000, '[')}) {
    std::string why;
    EXPECT_FALSE(ReadCloudRecord(text, &why)) << text.substr(0, 40);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
  }
  // A character device is refused the same way.
  std::string text;
  std::string error;
  EXPECT_EQ(readTextFile("/dev/zero", 1024, text, &error), ReadResult::Refused);
  EXPECT_NE(error.find("is a device"), std::string::npos) << error;
}

}  // namespace
}  // namespace wick::testing
