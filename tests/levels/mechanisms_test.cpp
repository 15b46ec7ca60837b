// The engine switch: the button's look follows the record, and a machine part
// freezes where it stands when the engine stops and goes on from there.

#include "level/mechanisms.h"

#include <memory>
#include <string>
#include <vector>

#include "level/level_controller.h"
#include "level_fixture.h"
#include "platform/audio/audio.h"
#include "platform/engine/components.h"
#include "platform/ui/widgets.h"

namespace wick::testing {
namespace {

class EngineTest : public LevelTest {
 protected:
  void SetUp() override {
    loadEmptyField();
    part = addPieces(R"({"pieces": [
      {"name": "Piston", "kind": "engine", "shape": "box", "size": [0.6, 0.2], "at": [-1, -1],
       "keyframes": [{"t": 0}, {"t": 2, "move": [2, 0]}]},
      {"name": "Rider", "kind": "loose", "shape": "box", "size": [0.2, 0.2], "at": [-1, -0.8]}]})")
        [0];
    gs = engine.find("GameSystems")->getComponent<GameSystems>();
    frames(1);
  }
  float x() const { return part->position().x; }
  GameObject* part = nullptr;
  GameSystems* gs = nullptr;
};

TEST_F(EngineTest, StoppingFreezesThePartInPlaceAndStartingResumesIt) {
  ASSERT_FALSE(record().EngineSwitch);
  frames(30);
  EXPECT_FLOAT_EQ(x(), -1.0f) << "the engine starts stopped";

  gs->EngineSwitch();
  frames(45);
  const float moved = x();
  EXPECT_GT(moved, -0.9f);

  gs->EngineSwitch();
  frames(2);  // the sweep under way ends with the next physics step
  const float stoppedAt = x();
  const float stoppedTime = part->getComponent<Animator>()->time;
  frames(120);
  EXPECT_NEAR(x(), stoppedAt, 1e-4f);
  EXPECT_EQ(part->getComponent<Animator>()->time, stoppedTime);
  EXPECT_EQ(part->getComponent<RigidBody>()->velocity().length(), 0.0f);

  // Two clicks in a row leave the engine as it was.
  gs->EngineSwitch();
  gs->EngineSwitch();
  frames(10);
  EXPECT_NEAR(x(), stoppedAt, 1e-4f);

  gs->EngineSwitch();
  frames(10);
  const Animator* anim = part->getComponent<Animator>();
  EXPECT_NEAR(anim->time, stoppedTime + 10.0f / 60.0f, 1e-4f);
  // It goes on from where it stood, not from the start or from where it would be.
  EXPECT_GT(x(), stoppedAt);
  EXPECT_LT(x(), stoppedAt + 0.3f);
}

TEST_F(EngineTest, TheButtonShowsTheStateInTheSameFrame) {
  auto* look = engine.find("EngineSwitch")->getComponent<SpriteWidget>();
  EXPECT_EQ(look->sprite, "Switch_Out");
  record().EngineSwitch = true;
  frames(1);
  EXPECT_EQ(look->sprite, "Switch_In");
  record().EngineSwitch = false;
  frames(1);
  EXPECT_EQ(look->sprite, "Switch_Out");
}

// The silent backend, noting the name of every clip asked for.
class HeardAudio final : public AudioBackend {
 public:
  explicit HeardAudio(std::vector<std::string>& heard) : heard_(heard) {}
  float clipLength(const std::string& clip) const override { return inner_->clipLength(clip); }
  int play(const std::string& clip, float volume, bool loop) override {
    heard_.push_back(clip);
    return inner_->play(clip, volume, loop);
  }
  void stop(int voice) override { inner_->stop(voice); }
  bool isPlaying(int voice) const override { return inner_->isPlaying(voice); }
  void setVolume(int voice, float volume) override { inner_->setVolume(voice, volume); }
  void setMasterVolume(float volume) override { inner_->setMasterVolume(volume); }
  float masterVolume() const override { return inner_->masterVolume(); }
  void setMuted(bool muted) override { inner_->setMuted(muted); }
  bool muted() const override { return inner_->muted(); }
  void update(float dt) override { inner_->update(dt); }
  bool hasDevice() const override { return false; }

 private:
  std::vector<std::string>& heard_;
  std::unique_ptr<AudioBackend> inner_ = makeSilentAudio();
};

TEST_F(EngineTest, ThrowingTheSwitchSoundsTheWayItWasThrown) {
  std::vector<std::string> heard;
  engine.setAudio(std::make_unique<HeardAudio>(heard));
  // Whatever state the level began in, the sound says which way the lever went.
  for (bool startsRunning : {false, true}) {
    SCOPED_TRACE(startsRunning ? "starts running" : "starts stopped");
    record().EngineSwitch = startsRunning;
    heard.clear();
    gs->EngineSwitch();
    gs->EngineSwitch();
    frames(1);
    const std::vector<std::string> there = {"engine_start", "engine_stop"};
    const std::vector<std::string> back = {"engine_stop", "engine_start"};
    EXPECT_EQ(heard, startsRunning ? back : there);
    EXPECT_GT(engine.audio().clipLength(heard.at(0)), 0.0f);
  }
}

TEST_F(EngineTest, TheBlockerUnderTheSwitchFollowsItsVisibility) {
  GameObject* sw = engine.find("EngineSwitch");
  GameObject* blocker = engine.findAny("EngineSwitchBlocker");
  EXPECT_TRUE(blocker->activeSelf());
  const Vec2 at = blocker->position();
  EXPECT_EQ(engine.physicsBridge().colliderAt(at)->gameObject().name, "EngineSwitchBlocker");
  sw->setActive(false);
  EXPECT_FALSE(blocker->activeSelf());
  EXPECT_EQ(engine.physicsBridge().colliderAt(at)->gameObject().tag, "ClickToExplodeCollider");
}

}  // namespace
}  // namespace wick::testing
