// What both scenes hold besides their own content: the two cameras that fit the
// screen, and the music player (the first one made lives on; later copies go).

#include "scenes/level_scene.h"
#include "services/music_player.h"
#include "services/screen_fit.h"

namespace wick {

void buildSceneServices(Engine& engine) {
  for (const char* name : {"Main Camera", "Camera"}) {
    engine.createObject(name).addComponent<iPhoneXdetect>();
  }
  GameObject& music = engine.createObject("MusicPlayer");
  AudioSource& source = music.addComponent<AudioSource>();
  source.volume = 0.55f;
  music.addComponent<MusicPlayer>().music = {"music0", "music1", "music2"};
}

}  // namespace wick
