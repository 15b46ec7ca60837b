// The real window: `wick` under a virtual X display for 120 frames of level 1 with
// scripted input, and the one-line refusal when there is no display at all.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() : path_(fs::temp_directory_path() / ("wick-window-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Runs a shell command; returns its exit code and fills `output` with stdout and stderr.
int run(const std::string& command, std::string* output) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buf[512];
  while (fgets(buf, sizeof buf, pipe)) output->append(buf);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

SurfacePtr loadRgba(const fs::path& file) {
  SurfacePtr raw(IMG_Load(file.string().c_str()), SDL_FreeSurface);
  if (!raw) return {nullptr, SDL_FreeSurface};
  return {SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface};
}

// A picture of the 1080 × 1920 virtual screen letterboxed into the window's pixels:
// where a UI point (1080 units wide, centred, y up) lands.
struct Picture {
  const SDL_Surface* s;
  float scale = 1, x0 = 0, y0 = 0;
  explicit Picture(const SDL_Surface* surface) : s(surface) {
    const float aspect = 1080.0f / 1920.0f;
    if (static_cast<float>(s->w) / static_cast<float>(s->h) > aspect) {
      scale = static_cast<float>(s->h) / 1920.0f;
      x0 = (static_cast<float>(s->w) - 1080.0f * scale) * 0.5f;
    } else {
      scale = static_cast<float>(s->w) / 1080.0f;
      y0 = (static_cast<float>(s->h) - 1920.0f * scale) * 0.5f;
    }
  }
  const uint8_t* ui(float ux, float uy) const {
    const int x = static_cast<int>(x0 + (540.0f + ux) * scale);
    const int y = static_cast<int>(y0 + (960.0f - uy) * scale);
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  }
};

TEST(WindowTest, WithoutADisplayWickSaysToUseHeadlessInOneLine) {
  TempDir dir;
  // No display named at all; a display named but not there (SDL would otherwise fall
  // back to drawing nowhere).
  for (const char* env : {"env -u DISPLAY -u WAYLAND_DISPLAY ",
                          "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:987 "}) {
    std::string out;
    const int code =
        run(std::string(env) + WICK_BINARY " --frames 1 --save-dir " + dir.path().string(), &out);
    EXPECT_EQ(code, 2) << env << out;
    EXPECT_EQ(out, "wick: no display available: run with --headless\n") << env;
  }
}

TEST(WindowTest, RunsLevelOneUnderXvfbAndItsScreenshotShowsTheHud) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
  }
  ASSERT_TRUE(fs::exists(WICK_BINARY)) << "build the wick binary first";
  TempDir dir;
  const fs::path script = dir.path() / "input.json";
  const fs::path shot = dir.path() / "window.png";
  std::ofstream(script) << R"({"version": 1, "events": [
    {"frame": 10, "tap": "PencilButton"},
    {"frame": 20, "touch": "down", "world": [-1.5, 2.0]},
    {"frame": 30, "touch": "move", "world": [-0.5, 1.4]},
    {"frame": 40, "touch": "move", "world": [0.6, 1.8]},
    {"frame": 50, "touch": "up", "world": [1.2, 2.2]},
    {"frame": 70, "tap": "TimerBombButton"},
    {"frame": 90, "tap": "BreakerButton"}]})";
  std::string out;
  // The tests run with the dummy video driver; the window needs the real one. In
  // sanitizer builds the leak check runs too: what the X and GL drivers keep to the end
  // is in the binary's suppressions, so the run must exit 0.
  const int code = run(
      "env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 "
      "1280x1024x24' " WICK_BINARY " --level 1 --frames 120 --summary --script " +
          script.string() + " --save-dir " + dir.path().string() + " --screenshot " + shot.string(),
      &out);
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(out.find("\"frames\":120"), std::string::npos) << out;

  SurfacePtr img = loadRgba(shot);
  ASSERT_TRUE(img) << IMG_GetError();
  EXPECT_EQ(img->w, 540);  // the default window
  EXPECT_EQ(img->h, 960);
  // Not blank: a drawn scene has many colours.
  std::set<uint32_t> colours;
  const auto* px = static_cast<const uint32_t*>(img->pixels);
  for (int i = 0; i < img->w * img->h; i += 7) colours.insert(px[i] & 0xf0f0f0f0u);
  EXPECT_GT(colours.size(), 40u);

  const Picture pic(img.get());
  // The tool tray: warm card below the tool buttons, left of the breaker, above the
  // advertising banner.
  const uint8_t* tray = pic.ui(-450.0f, -770.0f);
  EXPECT_NEAR(tray[0], 232, 16);
  EXPECT_NEAR(tray[1], 219, 16);
  EXPECT_NEAR(tray[2], 194, 16);
  // Its pencil-line edge at the drawing tool's axis.
  int darkest = 255;
  for (float y = -590.0f; y <= -562.0f; y += 2.0f)
    darkest = std::min<int>(darkest, pic.ui(-450.0f, y)[0]);
  EXPECT_LT(darkest, tray[0] - 50);  // a pencil line, well darker than the card
  // The red count badge at the upper right of the breaker, the one tool level 1 gives;
  // the bomb and the pencil, with nothing to give, show none.
  for (float x : {-157.0f, 117.0f, 420.0f}) {
    const uint8_t* badge = pic.ui(x + 64.0f, -650.0f + 68.0f - 18.0f);
    if (x < 0.0f) {
      EXPECT_GT(badge[0], 150) << "badge of the tool at x " << x;
      EXPECT_GT(badge[0] - badge[1], 70) << "badge of the tool at x " << x;
    } else {
      EXPECT_LT(badge[0] - badge[1], 40) << "no badge on the tool at x " << x;
    }
  }
  // The tool buttons' cream discs (between icon and rim).
  for (float x : {-157.0f, 117.0f, 420.0f}) {
    const uint8_t* disc = pic.ui(x - 70.0f, -650.0f);
    EXPECT_GT(disc[0], 170) << "tool button at x " << x;
  }
}

}  // namespace
