#include "services/music_player.h"

#include <memory>

#include "platform/engine/engine.h"

namespace wick {

bool MusicPlayer::played = false;

namespace {

// Marks the engine whose run `played` belongs to: a new engine is a new run.
struct MusicRun {};

}  // namespace

void MusicPlayer::onCreate() {
  if (!engine().service<MusicRun>()) {
    engine().provide<MusicRun>(std::make_shared<MusicRun>());
    played = false;
  }
  gameObject().setPersistent(true);
  audioSource = gameObject().getComponent<AudioSource>();
  if (!audioSource) audioSource = &gameObject().addComponent<AudioSource>();
  if (played) return;  // a later copy stays silent and goes when it first runs
  if (music.empty()) return;
  audioSource->clip = music[0];
  audioSource->play();
  played = true;
  // Track 0 is playing: the next one is track 1 (starting at -1 would play track 0
  // twice).
  i = 0;
}

void MusicPlayer::onStart() {
  if (!audioSource || !audioSource->isPlaying()) engine().destroy(gameObject());
}

void MusicPlayer::onFrame() {
  if (!audioSource || audioSource->isPlaying()) return;
  if (music.size() < 3) return;
  i = i < 2 ? i + 1 : 0;
  audioSource->clip = music[static_cast<size_t>(i)];
  audioSource->play();
  played = true;
}

}  // namespace wick
