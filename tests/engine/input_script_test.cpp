// The input-script reader: every bad script gets its own precise one-line error,
// files that are not plain files are refused without blocking, and a record reads
// back bit for bit.

#include "platform/engine/input_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/text_file.h"
#include "support/temp_dir.h"

namespace wick {
namespace {

std::string events(const std::string& list) {
  return R"({"version": 1, "events": [)" + list + "]}";
}

TEST(InputScriptReader, EveryBadScriptNamesWhatIsWrong) {
  struct Case {
    std::string text;
    std::string says;
  };
  const std::vector<Case> cases = {
      // Numbers too large for any type are an error line, never an exception.
      {events(R"({"frame": 1e999, "key": "escape"})"), "the number 1e999 is too large"},
      {R"({"version": 1e999, "events": []})", "the number 1e999 is too large"},
      {R"({"version": -1e999, "events": []})", "is too large"},
      // Versions: only 1 is read; a value that wraps to 1 in 32 bits is still not 1.
      {R"({"version": 99, "events": []})", "unsupported version 99"},
      {R"({"version": 4294967297, "events": []})", "unsupported version 4294967297"},
      {R"({"version": 18446744073709551617, "events": []})", "\"version\" must be a whole number"},
      {R"({"version": "1", "events": []})", "\"version\" must be a whole number"},
      {R"({"version": 1.5, "events": []})", "\"version\" must be a whole number"},
      {R"({"events": []})", "missing \"version\""},
      // Frames present but of the wrong type are not "missing".
      {events(R"({"frame": "10", "key": "escape"})"),
       "\"frame\" must be a whole number, not \"10\""},
      {events(R"({"frame": 1.5, "key": "escape"})"), "\"frame\" must be a whole number, not 1.5"},
      {events(R"({"key": "escape"})"), "events[0]: missing \"frame\""},
      {events(R"({"frame": -1, "key": "escape"})"), "frame -1 is out of range"},
      {events(R"({"frame": 4294967296, "key": "escape"})"), "frame 4294967296 is out of range"},
      {events(R"({"frame": 18446744073709551615, "key": "escape"})"), "is out of range"},
      // One action per event.
      {events(R"({"frame": 1, "tap": "PlayButton", "touch": "down", "world": [0, 0]})"),
       "holds more than one of"},
      {events(R"({"frame": 1, "key": "escape", "tap": "PlayButton"})"), "holds more than one of"},
      {events(R"({"frame": 1})"), "needs \"touch\", \"tap\" or \"key\""},
      {events(R"({"frame": 1, "touch": "down", "world": [0, 0], "screen": [1, 1]})"), "not both"},
      {events(R"({"frame": 1, "tap": "PlayButton", "world": [0, 0]})"), "a tap takes no position"},
      {events(R"({"frame": 1, "touch": "down", "wrold": [0, 0]})"), "unknown field \"wrold\""},
      {R"({"version": 1, "events": [], "extra": 0})", "unknown field \"extra\""},
      // A name holding a line break is shown escaped: the error stays one line.
      {R"({"version": 1, "events": [], "a\nb": 0})", "unknown field \"a\\x0ab\""},
      // A key given twice in one object.
      {events(R"({"frame": 1, "frame": 2, "key": "escape"})"),
       "the key \"frame\" appears twice in one object"},
      {R"({"version": 1, "version": 1, "events": []})", "the key \"version\" appears twice"},
      // Plain syntax errors keep their byte.
      {R"({"version": 1, "events": [)", "not valid JSON at byte"},
      {"", "not valid JSON at byte"},
      {events(R"({"frame": 1, "touch": "down", "world": [1e300, 0]})"), "\"world\" must be [x, y]"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto s = InputScript::parse(c.text, "s.json", &error);
    EXPECT_FALSE(s) << c.text;
    EXPECT_EQ(error.rfind("s.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << "\n said: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  // The same events in good order still read.
  std::string error;
  EXPECT_TRUE(InputScript::parse(
      events(
          R"({"frame": 1, "touch": "down", "screen": [1, 2]}, {"frame": 4294, "key": "escape"})"),
      "s.json", &error))
      << error;
}

TEST(InputScriptReader, FilesThatAreNotPlainFilesAreRefusedAtOnce) {
  testing::TempDir d;
  const auto fifo = d.path() / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto big = d.path() / "big.json";
  {
    std::ofstream out(big);
    out << "{\"version\": 1, \"events\": [";
  }
  std::filesystem::resize_file(big, kMaxScriptBytes + 1);  // sparse: costs no disk
  struct Case {
    std::filesystem::path file;
    std::string says;
  };
  const std::vector<Case> cases = {
      {d.path(), "is a directory, not a file"},
      {fifo, "is a pipe, not a file"},
      {"/dev/zero", "is a device, not a file"},
      {big, "is larger than " + std::to_string(kMaxScriptBytes) + " bytes"},
      {d.path() / "none.json", "none.json: cannot be read"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::load(c.file, &error)) << c.file;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.file << " said: " << error;
  }
}

TEST(InputScriptReader, InvalidUtf8IsEscapedInMessages) {
  EXPECT_EQ(printableText("ok \xc3\xa9 \xff\xfe end"), "ok \xc3\xa9 \\xff\\xfe end");
  EXPECT_EQ(printableText("\xe2\x82"), "\\xe2\\x82");           // cut short
  EXPECT_EQ(printableText("\xc0\xaf"), "\\xc0\\xaf");           // overlong
  EXPECT_EQ(printableText("\xed\xa0\x80"), "\\xed\\xa0\\x80");  // surrogate
  EXPECT_EQ(printableText("\xf0\x9f\x94\xa5"), "\xf0\x9f\x94\xa5");
  EXPECT_EQ(printableText("two\nlines\x7f"), "two\\x0alines\\x7f");
}

TEST(InputRecorder, ARecordReadsBackBitForBit) {
  Camera camera;
  InputRecorder rec;
  // Awkward floats: no short decimal form holds them.
  const std::vector<Vec2> path = {{100.123456f, 1700.98765f},
                                  {std::nextafter(333.3f, 1e9f), 1e-7f},
                                  {540.0f / 7.0f, 1919.99994f},
                                  {0.1f, 0.2f}};
  for (size_t i = 0; i < path.size(); ++i) {
    InputState in;
    in.touch.began = i == 0;
    in.touch.held = true;
    in.touch.ended = i + 1 == path.size();
    in.touch.screen = path[i];
    rec.record(static_cast<int>(i), in, camera);
  }
  std::string error;
  const auto back = InputScript::parse(rec.script().toJson(), "rec", &error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->events.size(), path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    EXPECT_FALSE(back->events[i].worldSpace);
    EXPECT_EQ(std::memcmp(&back->events[i].position, &path[i], sizeof(Vec2)), 0) << i;
  }
}

}  // namespace
}  // namespace wick
