// The two backends: the silent one's game-time clocks, and the mixer on SDL's dummy and disk
// drivers, including its fall back to silence when no driver opens.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/audio/audio.h"

namespace wick {
namespace {

// Collects log lines.
struct LogLines {
  std::vector<std::string> lines;
  AudioLog sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

// ---- Silent backend ----

TEST(SilentAudio, VoicesRunForTheirClipLengthInGameTime) {
  constexpr float kFrame = 1.0f / 60.0f;
  for (const char* clip : {"tap", "ignition", "score_up", "music1"}) {
    SCOPED_TRACE(clip);
    auto audio = makeSilentAudio();
    const float length = audio->clipLength(clip);
    ASSERT_GT(length, 0.0f);
    const int voice = audio->play(clip, 1.0f, false);
    ASSERT_GT(voice, 0);
    int frames = 0;
    while (audio->isPlaying(voice) && frames < 100000) {
      audio->update(kFrame);
      ++frames;
    }
    // It ends on the first frame at or past its length, not earlier, not later (a 0.8 s
    // clip lasts 48 frames at 60 per second).
    EXPECT_EQ(frames, static_cast<int>(std::ceil(double(length) / kFrame - 1e-6)));
  }
}

TEST(SilentAudio, LoopsPlayUntilStopped) {
  auto audio = makeSilentAudio();
  const int loop = audio->play("flame", 0.5f, true);
  const int once = audio->play("flame", 0.5f, false);
  ASSERT_GT(loop, 0);
  ASSERT_GT(once, 0);
  EXPECT_NE(loop, once);
  for (int i = 0; i < 10; ++i) audio->update(audio->clipLength("flame") * 0.75f);
  EXPECT_TRUE(audio->isPlaying(loop));
  EXPECT_FALSE(audio->isPlaying(once));
  audio->stop(loop);
  EXPECT_FALSE(audio->isPlaying(loop));
  // Stale and made-up ids are ignored everywhere.
  for (int id : {loop, once, 0, -3, 9999}) {
    audio->stop(id);
    audio->setVolume(id, 1.0f);
    EXPECT_FALSE(audio->isPlaying(id));
  }
}

TEST(SilentAudio, BadTimeStepsDoNotAdvance) {
  auto audio = makeSilentAudio();
  const int voice = audio->play("tap", 1.0f, false);
  for (float dt : {0.0f, -5.0f, std::nanf(""), -INFINITY}) audio->update(dt);
  EXPECT_TRUE(audio->isPlaying(voice));
  audio->update(1.0f);
  EXPECT_FALSE(audio->isPlaying(voice));
}

TEST(SilentAudio, UnknownClipsPlayNothingAndAreLoggedOncePerName) {
  LogLines log;
  auto audio = makeSilentAudio(log.sink());
  EXPECT_EQ(audio->play("boing", 1.0f, false), 0);
  EXPECT_EQ(audio->play("boing", 1.0f, true), 0);
  EXPECT_EQ(audio->play("whistle", 1.0f, false), 0);
  EXPECT_EQ(audio->clipLength("boing"), 0.0f);
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("boing"), std::string::npos);
  EXPECT_NE(log.lines[1].find("whistle"), std::string::npos);
  EXPECT_FALSE(audio->hasDevice());
}

// Master volume and mute behave the same on both backends.
void checkMasterVolumeAndMute(AudioBackend& audio) {
  EXPECT_FLOAT_EQ(audio.masterVolume(), 1.0f);
  EXPECT_FALSE(audio.muted());
  const struct {
    float set, expect;
  } cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {std::nanf(""), 0.0f}, {0.8f, 0.8f}};
  for (const auto& c : cases) {
    audio.setMasterVolume(c.set);
    EXPECT_FLOAT_EQ(audio.masterVolume(), c.expect) << c.set;
  }
  const int voice = audio.play("flame", 0.7f, true);
  audio.setMuted(true);
  EXPECT_TRUE(audio.muted());
  // Muting silences; it does not stop.
  EXPECT_TRUE(audio.isPlaying(voice));
  audio.setVolume(voice, 2.0f);
  audio.setMuted(false);
  EXPECT_FALSE(audio.muted());
  EXPECT_TRUE(audio.isPlaying(voice));
  audio.stop(voice);
}

TEST(SilentAudio, MasterVolumeAndMute) {
  auto audio = makeSilentAudio();
  checkMasterVolumeAndMute(*audio);
}

// ---- Mixer backend ----

bool waitUntil(const std::function<bool()>& done, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  LogLines log;
};

TEST_F(MixerAudioTest, OpensTheDummyDeviceAndPlaysClipsThrough) {
  auto audio = makeMixerAudio(log.sink());
  ASSERT_TRUE(audio->hasDevice()) << (log.lines.empty() ? "" : log.lines[0]);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FLOAT_EQ(audio->clipLength("music2"), clipSeconds("music2"));

  const int tap = audio->play("tap", 1.0f, false);
  ASSERT_GT(tap, 0);
  EXPECT_TRUE(audio->isPlaying(tap));
  // The dummy device consumes sound in real time: a 60 ms tap is over well within a second.
  EXPECT_TRUE(waitUntil([&] { return !audio->isPlaying(tap); }, 2.0));

  const int flame = audio->play("flame", 0.5f, true);
  ASSERT_GT(flame, 0);
  std::this_thread::sleep_for(std::chrono::duration<double>(audio->clipLength("flame") * 0.3));
  audio->update(0.016f);
  EXPECT_TRUE(audio->isPlaying(flame));
  audio->stop(flame);
  EXPECT_FALSE(audio->isPlaying(flame));

  // Music builds in the background; its first play waits for it and then plays.
  const int music = audio->play("music0", 0.6f, false);
  ASSERT_GT(music, 0);
  EXPECT_TRUE(audio->isPlaying(music));
  audio->stop(music);
  EXPECT_FALSE(audio->isPlaying(music));

  EXPECT_EQ(audio->play("nope", 1.0f, false), 0);
  EXPECT_EQ(audio->play("nope", 1.0f, false), 0);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(MixerAudioTest, MasterVolumeAndMute) {
  auto audio = makeMixerAudio(log.sink());
  ASSERT_TRUE(audio->hasDevice());
  checkMasterVolumeAndMute(*audio);
}

TEST_F(MixerAudioTest, BusyChannelsGiveWayToNewSoundsButNotLoops) {
  auto audio = makeMixerAudio(log.sink());
  ASSERT_TRUE(audio->hasDevice());
  // More one-shot sounds than channels: each new one cuts the oldest short.
  std::vector<int> bursts;
  for (int i = 0; i < 24; ++i) bursts.push_back(audio->play("bomb_burst", 0.2f, false));
  for (int id : bursts) EXPECT_GT(id, 0);
  EXPECT_FALSE(audio->isPlaying(bursts.front()));
  EXPECT_TRUE(audio->isPlaying(bursts.back()));

  // Loops are never cut: once every channel holds one, nothing more plays.
  std::vector<int> loops;
  for (int i = 0; i < 64; ++i) {
    const int id = audio->play("flame", 0.1f, true);
    if (id == 0) break;
    loops.push_back(id);
  }
  EXPECT_EQ(loops.size(), static_cast<size_t>(kAudioVoices));
  for (int id : loops) EXPECT_TRUE(audio->isPlaying(id));
  EXPECT_EQ(audio->play("tap", 1.0f, false), 0);
  audio->stop(loops.front());
  EXPECT_GT(audio->play("tap", 1.0f, false), 0);
}

TEST_F(MixerAudioTest, SoundReachesTheDevice) {
  // Named per process: several test runs may share the temporary directory.
  const std::string file =
      ::testing::TempDir() + "wick_audio_disk_" + std::to_string(::getpid()) + ".raw";
  std::remove(file.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    auto audio = makeMixerAudio(log.sink());
    ASSERT_TRUE(audio->hasDevice()) << (log.lines.empty() ? "" : log.lines[0]);
    const int voice = audio->play("bomb_burst", 1.0f, false);
    ASSERT_GT(voice, 0);
    EXPECT_TRUE(waitUntil([&] { return !audio->isPlaying(voice); }, 5.0));
  }
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(bytes.size(), 4u * 44100 / 2);
  int peak = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    int16_t s;
    std::memcpy(&s, bytes.data() + i, 2);
    peak = std::max(peak, std::abs(int(s)));
  }
  // The burst peaks at -5 dBFS; what the device got is the clip at full volume.
  EXPECT_GT(peak, 16000);
  EXPECT_LT(peak, 32767);
  std::remove(file.c_str());
}

TEST_F(MixerAudioTest, FallsBackToSilentWhenNoDriverOpens) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  std::unique_ptr<AudioBackend> audio;
  ASSERT_NO_THROW(audio = makeMixerAudio(log.sink()));
  ASSERT_TRUE(audio);
  EXPECT_FALSE(audio->hasDevice());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("silent"), std::string::npos) << log.lines[0];
  // The game carries on: clips still have lengths and voices still run in game time.
  const int voice = audio->play("glass_break", 1.0f, false);
  EXPECT_GT(voice, 0);
  audio->update(1.0f);
  EXPECT_FALSE(audio->isPlaying(voice));
  // And once a driver is there again, the next backend gets the device.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_TRUE(makeMixerAudio(log.sink())->hasDevice());
}

TEST_F(MixerAudioTest, ASecondMixerWhileOneIsOpenPlaysSilent) {
  auto first = makeMixerAudio(log.sink());
  ASSERT_TRUE(first->hasDevice());
  auto second = makeMixerAudio(log.sink());
  EXPECT_FALSE(second->hasDevice());
  EXPECT_EQ(log.lines.size(), 1u);
  const int voice = first->play("flame", 1.0f, true);
  second.reset();
  // Closing the silent one leaves the first one's device alone.
  EXPECT_TRUE(first->isPlaying(voice));
}

}  // namespace
}  // namespace wick
