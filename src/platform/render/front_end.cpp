#include "platform/render/front_end.h"

#include <SDL2/SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/art/sprites.h"
#include "platform/audio/audio.h"
#include "platform/render/painter.h"
#include "platform/render/render_looks.h"
#include "platform/render/scene_renderer.h"
#include "platform/services/settings.h"

namespace wick {

namespace {

constexpr Rgba kBars{0.13f, 0.11f, 0.10f, 1.0f};  // around a letterboxed picture
constexpr float kFirstFrameTime = 1.0f / 60.0f;

// Keeps SDL's video and events up while the window lives.
struct VideoSession {
  VideoSession() : ok(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {}
  ~VideoSession() {
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;
  bool ok;
};

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

#if !defined(__EMSCRIPTEN__)
bool displayNamed() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}
#endif

// The largest rectangle of the picture's aspect centred in the output.
SDL_Rect letterbox(SDL_Point out, float aspect) {
  SDL_Rect r{0, 0, out.x, out.y};
  if (out.x <= 0 || out.y <= 0 || aspect <= 0.0f) return r;
  if (static_cast<float>(out.x) / static_cast<float>(out.y) > aspect) {
    r.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(out.y) * aspect)));
    r.x = (out.x - r.w) / 2;
  } else {
    r.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(out.x) / aspect)));
    r.y = (out.y - r.h) / 2;
  }
  return r;
}

int keyIndexOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return static_cast<int>(Key::Escape);
    case SDLK_SPACE:
      return static_cast<int>(Key::Space);
    case SDLK_LSHIFT:
      return static_cast<int>(Key::LeftShift);
    case SDLK_LCTRL:
      return static_cast<int>(Key::LeftControl);
    case SDLK_F11:
      return static_cast<int>(Key::F11);
    default:
      return -1;
  }
}

// ---- The window ----

class WindowFrontEnd : public FrontEnd {
 public:
  explicit WindowFrontEnd(Engine& engine) : engine_(engine) {}

  bool open(const WindowOptions& options, std::string* error);
  bool beginFrame(Engine& engine, InputState& input, float& frameTime) override;
  void endFrame(Engine& engine) override;
  bool screenshot(const std::filesystem::path& file, std::string* error) override;

 private:
  // Window points to virtual-screen pixels.
  Vec2 toScreen(float windowX, float windowY) const;
  void layOut();
  void fitScreenToOutput();
  void touchDown(InputState& in, Vec2 p);
  void touchUp(InputState& in, Vec2 p);
  void applySoundSettings();

  Engine& engine_;
  // Destroyed in reverse: the painter before its window, the window before SDL video.
  std::unique_ptr<VideoSession> video_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<Painter> painter_;
  SceneRenderer scene_;
  DrawList list_;
  SDL_Rect viewport_{0, 0, 1, 1};
  SDL_Point output_{1, 1};
  float scale_ = 1.0f;  // output pixels per virtual-screen pixel

  // The primary touch: the left mouse button or the first finger.
  bool held_ = false;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
  bool deferredDown_ = false;  // a second press inside one frame waits for the next
  Vec2 deferredAt_;
  Vec2 pointer_;

  Uint64 frameStart_ = 0;
  bool fullscreen_ = false;
};

bool WindowFrontEnd::open(const WindowOptions& requested, std::string* error) {
  WindowOptions options = requested;
#if defined(__EMSCRIPTEN__)
  // In the browser the window is the page's canvas, as large as the page lays it out
  // (its backing store takes devicePixelRatio as well, through SDL's high-DPI flag).
  double cssWidth = 0, cssHeight = 0;
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) ==
          EMSCRIPTEN_RESULT_SUCCESS &&
      cssWidth >= 1 && cssHeight >= 1) {
    options.width = static_cast<int>(std::lround(cssWidth));
    options.height = static_cast<int>(std::lround(cssHeight));
  }
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  video_ = std::make_unique<VideoSession>();
  if (!video_->ok) {
    if (error) *error = std::string("no canvas to draw on: ") + SDL_GetError();
    return false;
  }
#else
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool offscreenDriver =
      driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen");
  if (!displayNamed() || offscreenDriver) {
    if (error) *error = "no display available: run with --headless";
    return false;
  }
  // With only an X display named, go straight to it (no probing of other drivers).
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!wayland || !*wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // Touches arrive as finger events; their mouse copies are dropped below.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  video_ = std::make_unique<VideoSession>();
  // When the named display cannot be reached SDL may settle for a driver that draws
  // nowhere: that is no display either.
  const char* chosen = video_->ok ? SDL_GetCurrentVideoDriver() : nullptr;
  if (!chosen || std::string(chosen) == "offscreen" || std::string(chosen) == "dummy") {
    if (error) *error = "no display available: run with --headless";
    return false;
  }
#endif
  window_.reset(SDL_CreateWindow("Wick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 std::max(64, options.width), std::max(64, options.height),
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) {
    if (error) *error = "no display available: run with --headless";
    return false;
  }
  SDL_SetWindowMinimumSize(window_.get(), 180, 320);
  // Paint every sprite now (in parallel, about a tenth of a second) rather than the
  // first time each one is drawn in the middle of play.
  auto sprites = std::make_shared<SpriteRegistry>();
  sprites->generateAll();
  // The window shows the same icon as the desktop menu.
  const std::string& iconName = renderLooks().windowIcon;
  if (const Image* icon = iconName.empty() ? nullptr : sprites->find(iconName)) {
    if (SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon->rgba.data()), icon->w,
                                               icon->h, 32, icon->w * 4, SDL_PIXELFORMAT_RGBA32)) {
      SDL_SetWindowIcon(window_.get(), surface);
      SDL_FreeSurface(surface);
    }
  }
  painter_ = Painter::forWindow(window_.get(), options.vsync, error, sprites);
  if (!painter_) return false;
  painter_->setFastEdges(painter_->software());
#if defined(__EMSCRIPTEN__)
  // The page is whatever shape the phone's screen is: the virtual screen takes it at once.
  fitScreenToOutput();
#endif
  layOut();
  return true;
}

void WindowFrontEnd::fitScreenToOutput() {
  // The virtual screen takes the output's shape (within the shapes the game lays out,
  // 9:21 to 3:4; beyond them the picture is letterboxed), so the game re-fits its cameras
  // and anchors to it.
  const SDL_Point out = painter_->outputSize();
  if (out.x <= 0 || out.y <= 0) return;
  Camera& cam = engine_.camera();
  const float aspect =
      std::clamp(static_cast<float>(out.x) / static_cast<float>(out.y), 9.0f / 21.0f, 3.0f / 4.0f);
  cam.screenHeight = std::round(cam.screenWidth / aspect);
}

void WindowFrontEnd::layOut() {
  output_ = painter_->outputSize();
  const Camera& cam = engine_.camera();
  const float aspect = cam.screenWidth / std::max(1.0f, cam.screenHeight);
  viewport_ = letterbox(output_, aspect);
  scale_ = static_cast<float>(viewport_.w) / std::max(1.0f, cam.screenWidth);
}

Vec2 WindowFrontEnd::toScreen(float x, float y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  // Window points become output pixels (they differ on high-DPI screens).
  const float px = x * static_cast<float>(output_.x) / static_cast<float>(std::max(1, ww));
  const float py = y * static_cast<float>(output_.y) / static_cast<float>(std::max(1, wh));
  return {(px - static_cast<float>(viewport_.x)) / scale_,
          (py - static_cast<float>(viewport_.y)) / scale_};
}

void WindowFrontEnd::touchDown(InputState& in, Vec2 p) {
  if (held_) return;
  if (in.touch.ended) {
    // Up and down again within one frame: the new press starts next frame.
    deferredDown_ = true;
    deferredAt_ = p;
    return;
  }
  held_ = true;
  in.touch.began = true;
  in.touch.held = true;
  in.touch.screen = p;
  pointer_ = p;
}

void WindowFrontEnd::touchUp(InputState& in, Vec2 p) {
  if (deferredDown_) {
    deferredDown_ = false;  // the deferred press was released at once: a lost tap
    return;
  }
  if (!held_) return;
  held_ = false;
  in.touch.ended = true;
  in.touch.held = true;
  in.touch.screen = p;
  pointer_ = p;
}

bool WindowFrontEnd::beginFrame(Engine&, InputState& in, float& frameTime) {
  const Uint64 now = SDL_GetPerformanceCounter();
  frameTime = frameStart_ == 0
                  ? kFirstFrameTime
                  : static_cast<float>(static_cast<double>(now - frameStart_) /
                                       static_cast<double>(SDL_GetPerformanceFrequency()));
  frameStart_ = now;
  layOut();

  in = InputState{};
  in.touch.held = held_;
  in.touch.screen = pointer_;
  if (deferredDown_) {
    deferredDown_ = false;
    touchDown(in, deferredAt_);
  }
  bool running = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        running = false;
        break;
      case SDL_KEYDOWN: {
        const int k = keyIndexOf(e.key.keysym.sym);
        if (k >= 0 && !e.key.repeat) in.keyDown[static_cast<size_t>(k)] = true;
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
          fullscreen_ = !fullscreen_;
          SDL_SetWindowFullscreen(window_.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        // Touches come again as mouse events; the finger events already carry them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        touchDown(in, toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        touchUp(in, toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
        pointer_ = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        if (!in.touch.ended) in.touch.screen = pointer_;
        break;
      case SDL_FINGERDOWN: {
        if (fingerDown_ || held_) break;  // only the first finger is the primary touch
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_.get(), &ww, &wh);
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        touchDown(in, toScreen(e.tfinger.x * static_cast<float>(ww),
                               e.tfinger.y * static_cast<float>(wh)));
        break;
      }
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_.get(), &ww, &wh);
        const Vec2 p =
            toScreen(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
        if (e.type == SDL_FINGERUP) {
          fingerDown_ = false;
          touchUp(in, p);
        } else {
          pointer_ = p;
          if (!in.touch.ended) in.touch.screen = p;
        }
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          fitScreenToOutput();
          layOut();
        }
        break;
      default:
        break;
    }
  }
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  in.keyHeld[static_cast<size_t>(Key::Escape)] = keys[SDL_SCANCODE_ESCAPE] != 0;
  in.keyHeld[static_cast<size_t>(Key::Space)] = keys[SDL_SCANCODE_SPACE] != 0;
  in.keyHeld[static_cast<size_t>(Key::LeftShift)] = keys[SDL_SCANCODE_LSHIFT] != 0;
  in.keyHeld[static_cast<size_t>(Key::LeftControl)] = keys[SDL_SCANCODE_LCTRL] != 0;
  in.keyHeld[static_cast<size_t>(Key::F11)] = keys[SDL_SCANCODE_F11] != 0;
  applySoundSettings();
  return running;
}

void WindowFrontEnd::applySoundSettings() {
  const Settings& s = gameSettings();
  AudioBackend& audio = engine_.audio();
  const float volume = std::clamp(std::isfinite(s.volume) ? s.volume : 1.0f, 0.0f, 1.0f);
  if (audio.masterVolume() != volume) audio.setMasterVolume(volume);
  if (audio.muted() != s.muted) audio.setMuted(s.muted);
}

void WindowFrontEnd::endFrame(Engine& engine) {
  layOut();
  scene_.build(engine, scale_, list_);
  painter_->paint(list_, viewport_, kBars);
  painter_->present();
#if !defined(__EMSCRIPTEN__)
  // Without vsync (or with a driver that only claims it) the loop would spin: keep
  // frames at least this long.
  const double minFrame = painter_->vsync() ? 1.0 / 150.0 : 1.0 / 60.0;
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
  if (spent < minFrame) SDL_Delay(static_cast<Uint32>((minFrame - spent) * 1000.0));
#endif
}

bool WindowFrontEnd::screenshot(const std::filesystem::path& file, std::string* error) {
  // Drawn again without presenting, so the read-back sees this very picture.
  layOut();
  scene_.build(engine_, scale_, list_);
  painter_->paint(list_, viewport_, kBars);
  return painter_->savePng(file, error);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __lsan_disable();
extern "C" void __lsan_enable();
// What the display and GL drivers allocate while the window opens is theirs: the
// leak checker of sanitizer builds leaves it out.
struct DriverAllocations {
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
};
#else
struct DriverAllocations {};
#endif

std::unique_ptr<FrontEnd> makeWindowFrontEnd(Engine& engine, const WindowOptions& options,
                                             std::string* error) {
  [[maybe_unused]] DriverAllocations drivers;
  auto w = std::make_unique<WindowFrontEnd>(engine);
  if (!w->open(options, error)) return nullptr;
  return w;
}

}  // namespace wick
