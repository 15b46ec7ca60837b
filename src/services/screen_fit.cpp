/*
 * Turns the screen's width and height into an orthographic size at start, and again in a frame
 * whose screen size differs from the one last fitted. fit() stores that size, forms the ratio and
 * writes the one field of the engine's camera that the object's name selects; an object with
 * another name only records the ratio. The two static size functions hold the arithmetic and
 * change no state.
 */
#include "services/screen_fit.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "state/game_state.h"

namespace wick {

namespace {

enum class Band { A, B, C };

Band bandOf(float ratio, bool forced) {
  if (forced || (0.495f < ratio && ratio < 0.52f)) return Band::A;
  if (forced || ratio < 0.495f) return Band::B;
  return Band::C;
}

}  // namespace

float iPhoneXdetect::mainCameraSize(float ratio, bool forced) {
  const Band b = bandOf(ratio, forced);
  const float band = b == Band::A ? 5.7f : b == Band::B ? 6.3f : 5.0f;
  // Past the bands: a screen narrower than 9:21 (or between 0.52 and 9:16) would
  // cut the sides of the play field at the band's size; zoom out just enough.
  const float needed = ratio > 0.0f ? kFieldHalfWidth / ratio : band;
  // The largest value wins, so the field fits in both directions: ratio 0.45 needs 6.25 and keeps
  // its band's 6.3, while ratio 0.40 needs 7.03 and gets it.
  return std::max({band, needed, kFieldHalfHeight});
}

float iPhoneXdetect::uiCameraSize(float ratio, bool forced) {
  const Band b = bandOf(ratio, forced);
  return b == Band::A ? 1.12f : b == Band::B ? 1.22f : 1.0f;
}

void iPhoneXdetect::fit() {
  Camera& cam = engine().camera();
  fittedWidth_ = cam.screenWidth;
  fittedHeight_ = cam.screenHeight;
  screenRatio = cam.screenWidth / cam.screenHeight;
  const bool forced = _Singleton::Instance().iPhoneXdetect;
  if (gameObject().name == "Main Camera") {
    cam.orthographicSize = mainCameraSize(screenRatio, forced);
  } else if (gameObject().name == "Camera") {
    cam.uiOrthographicSize = uiCameraSize(screenRatio, forced);
  }
}

void iPhoneXdetect::onStart() {
  fit();
}

void iPhoneXdetect::onFrame() {
  const Camera& cam = engine().camera();
  if (cam.screenWidth != fittedWidth_ || cam.screenHeight != fittedHeight_) fit();
}

}  // namespace wick
