#pragma once
// The background music: one player for the whole run that plays the first three
// tracks in turn, across every scene change.

#include <string>
#include <vector>

#include "platform/engine/components.h"

namespace wick {

class MusicPlayer : public Behaviour {
 public:
  WICK_CLONEABLE(MusicPlayer)
  AudioSource* audioSource = nullptr;
  std::vector<std::string> music;
  int i = 0;
  // Music has been started in this run (one run is one engine).
  static bool played;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
};

}  // namespace wick
