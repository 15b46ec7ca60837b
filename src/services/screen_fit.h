#pragma once
// The camera fit: the zoom of the play-field camera ("Main Camera") and of the UI
// camera ("Camera") chosen from the screen's shape, so the portrait play field
// fits tall phones; and the band the screen falls in.

#include "platform/engine/components.h"

namespace wick {

class iPhoneXdetect : public Behaviour {
 public:
  WICK_CLONEABLE(iPhoneXdetect)
  float screenRatio = 0.0f;

  void onStart() override;
  // A resized screen re-fits (the phone never resizes; a desktop window does).
  void onFrame() override;

  // The play field every level is designed in, in world units: it must stay in view.
  static constexpr float kFieldHalfWidth = 2.8125f;
  static constexpr float kFieldHalfHeight = 5.0f;
  // The sizes the two cameras get at a screen ratio (width / height). The play
  // camera is never zoomed in so far that the play field's width is cut off.
  static float mainCameraSize(float ratio, bool forced);
  static float uiCameraSize(float ratio, bool forced);

 private:
  void fit();
  float fittedWidth_ = 0.0f;
  float fittedHeight_ = 0.0f;
};

}  // namespace wick
