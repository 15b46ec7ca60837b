// Advertising: the banner, the full-screen video after ten restarts or level
// changes, and the rewarded video of the cleared-level menu, all through the
// buttons a player presses and the stand-in network's own panels.

#include "platform/services/ads.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "../title/title_fixture.h"
#include "level/level_controller.h"
#include "services/ads_watch.h"
#include "support/wick_process.h"

namespace wick::testing {
namespace {

// Drives the advertising tests through the same scenes and taps as a player. A usual run calls
// clear() to light the candle with known leftovers, then showMenu() to wait for the result, then
// tap() and seconds() to play a video through.
class AdsGame : public TitleGame {
 public:
  // The cast is unchecked, so these tests need the engine's ad service to be a LocalAdService;
  // with another kind behind adService() the behaviour is undefined.
  LocalAdService& ads() { return static_cast<LocalAdService&>(adService()); }
  // A level scene whose candle has just been lit with the given leftovers.
  void clear(int level, int breakers, int bombs, float ink) {
    record().currentLevel = level;
    engine.loadSceneNow(kLevelScene);
    // The leftovers are written only after the loaded level has run two frames, and GameCleared
    // comes last so that they are in place when the level counts as cleared.
    frames(2);
    record().BreakerRemnants = breakers;
    record().TimerBombRemnants = bombs;
    record().PencilRemnants = ink;
    record().GameCleared = true;
  }
  // Polls for up to 300 frames, then lets 15 more pass because the result appears only after the
  // total has settled for ten. The ASSERT leaves this helper only; the calling test goes on after
  // a failure.
  void showMenu() {
    for (int i = 0; i < 300 && !shown("GameClearedMenu"); ++i) frames(1);
    ASSERT_TRUE(shown("GameClearedMenu"));
    frames(15);
  }
  // The extra frame makes up for the truncating cast and carries the run just past the moment
  // asked for: seconds(2.0f) is 121 frames.
  void seconds(float s) { frames(static_cast<int>(s * 60.0f) + 1); }
  float productAlpha() { return component<Label>("ProductLabel").color.a; }
};

class AdsTest : public ::testing::Test, public AdsGame {};

TEST_F(AdsTest, TheRewardedButtonPlaysOneVideoThatRaisesTheResultByHalf) {
  // Each item is worth ten times the level, so one breaker on level 7 gives 1 * 70, and the video
  // raises that to 70 * 1.5 = 105.
  clear(7, 1, 0, 0.0f);  // a result of 70
  showMenu();
  // Any count other than 0 would do here; it makes the reset after a finished video visible.
  record().resetCount = 6;
  ASSERT_EQ(record().ResultScoreSum, 70);
  EXPECT_TRUE(component<ScaleTween>("RewardedVideoButton").enabled()) << "pulses while ready";
  EXPECT_FLOAT_EQ(productAlpha(), 0.25f);

  tap("RewardedVideoButton");
  ASSERT_TRUE(shown("AdPanel"));
  EXPECT_EQ(ads().shown, (std::vector<std::string>{"rewardedVideo"}));
  EXPECT_TRUE(shown("AdCloseButton")) << "a rewarded video may be closed at once";
  EXPECT_EQ(text("AdCountdown"), "Reward in 5 s");
  seconds(2.0f);
  // After 121 frames about 2.98 s of the five are left, which the countdown shows as 3.
  EXPECT_EQ(text("AdCountdown"), "Reward in 3 s");
  EXPECT_EQ(record().ResultScoreSum, 70) << "nothing before the video ends";
  // Another 181 frames make 302 in all, just past the 300 that five seconds take.
  seconds(3.0f);
  EXPECT_EQ(text("AdCountdown"), "Reward earned");
  EXPECT_EQ(record().ResultScoreSum, 105);
  EXPECT_TRUE(record().ADWatchedOn);
  EXPECT_EQ(record().resetCount, 0);
  EXPECT_FLOAT_EQ(productAlpha(), 1.0f);
  tap("AdCloseButton");
  EXPECT_FALSE(shown("AdPanel"));
  frames(2);
  // Looked up inside the menu because the HUD has labels of the same names.
  GameObject* result = object("GameClearedMenu").findInChildren("ResultScore");
  EXPECT_EQ(result->getComponent<Label>()->text, "105");
  EXPECT_EQ(record().ResultScoreSum, 105) << "closing after the end is no skip";

  // The second press shows nothing, and the button no longer pulses.
  tap("RewardedVideoButton");
  EXPECT_FALSE(shown("AdPanel"));
  EXPECT_EQ(ads().shown.size(), 1u);
  // The pulse is switched off by a frame update, not by the press itself, so one frame has to pass
  // first.
  frames(1);
  EXPECT_FALSE(component<ScaleTween>("RewardedVideoButton").enabled());
}

TEST_F(AdsTest, ASkippedRewardedVideoChangesNothingAndIsNotOfferedAgain) {
  clear(7, 1, 0, 0.0f);
  showMenu();
  record().resetCount = 7;
  tap("RewardedVideoButton");
  seconds(2.0f);
  tap("AdCloseButton");
  EXPECT_FALSE(shown("AdPanel"));
  // Longer than the three seconds that were left, so a countdown still running behind the closed
  // panel would show up as a raised result.
  seconds(5.0f);
  EXPECT_EQ(record().ResultScoreSum, 70);
  EXPECT_FALSE(record().ADWatchedOn);
  // The restart count goes back to 0 only when the video is watched to its end; a skip leaves it
  // as it was.
  EXPECT_EQ(record().resetCount, 7);
  EXPECT_FLOAT_EQ(productAlpha(), 0.25f);
  EXPECT_TRUE(engine.log().contains("ads: rewardedVideo skipped"));
  tap("RewardedVideoButton");
  EXPECT_EQ(ads().shown.size(), 1u);
}

TEST(Ads, TheRaiseTruncatesASinglePrecisionProduct) {
  // No leftovers make 1001, so a button of its own shows the video here; the
  // service and the press are the real ones.
  struct Case {
    int32_t total, raised;
  };
  // The product is computed in float and then cut off: 1001 gives 1501.5 and so 1501, 3 gives 4.5
  // and so 4. 16777217 is 2^24 + 1, which a float can't hold; it becomes 16777216, and the result
  // is 25165824 where exact arithmetic would give 25165825.
  for (const Case c :
       {Case{1001, 1501}, Case{0, 0}, Case{3, 4}, Case{63000, 94500}, Case{16777217, 25165824}}) {
    AdsGame g;
    g.ads().initialize("1234567", true);
    UiSystem::of(g.engine);
    GameObject& b = g.engine.createObject("RewardedVideoButton");
    b.setLayer(g.engine.layerIndex("UI"));
    b.addComponent<SpriteWidget>().size = {300.0f, 100.0f};
    b.addComponent<Button>().size = {300.0f, 100.0f};
    ADsWatch& w = b.addComponent<ADsWatch>();
    // The handler keeps a reference to the component, so both must live equally long; they sit on
    // the same object.
    b.getComponent<Button>()->onClick = [&w] { w.ShowRewardedVideo(); };
    // Gives the service time to become ready. A press that finds no video ready still uses up the
    // button's one try.
    g.seconds(1.0f);
    // Both totals get the same number, so this test does not tell which of them the raise starts
    // from.
    g.record().TotalSum = c.total;
    g.record().ResultScoreSum = c.total;
    g.tap("RewardedVideoButton");
    ASSERT_TRUE(g.shown("AdPanel"));
    g.seconds(g.ads().rewardedSeconds);
    EXPECT_EQ(g.record().ResultScoreSum, c.raised) << c.total;
    EXPECT_TRUE(g.record().ADWatchedOn);
  }
}

TEST_F(AdsTest, OnlyTheRewardedPlacementEarnsAndAGoneListenerHearsNothing) {
  clear(7, 1, 0, 0.0f);
  showMenu();
  EXPECT_EQ(ads().listenerCount(), 1);
  // A full-screen video finishing while the menu listens raises nothing.
  component<GameSystems>("GameSystems").ShowAd();
  ASSERT_TRUE(shown("AdPanel"));
  seconds(ads().videoSeconds);
  EXPECT_TRUE(engine.log().contains("ads: video finished"));
  EXPECT_EQ(record().ResultScoreSum, 70);
  EXPECT_FALSE(record().ADWatchedOn);
  tap("AdCloseButton");

  // Replay: the menu's listener goes with its scene.
  tap("MenuReplayButton");
  frames(2);
  EXPECT_EQ(ads().listenerCount(), 0);
  // Shown directly, without a button, so that a rewarded video really finishes while nobody is
  // registered to hear it.
  ads().show("rewardedVideo");
  seconds(ads().rewardedSeconds);
  EXPECT_FALSE(record().ADWatchedOn);
}

TEST_F(AdsTest, TheTenthRestartOrLevelChangeBringsAFullScreenVideo) {
  // Next level at 9: raised to 10, the video, back to 0.
  clear(7, 1, 0, 0.0f);
  showMenu();
  // One below the limit, so a single press reaches 10. Next level raises the count and checks it
  // in the same press; replay only raises it and leaves the video to a later press.
  record().resetCount = 9;
  tap("NextLevelButton");
  frames(1);
  EXPECT_EQ(engine.activeSceneName(), kLevelScene);
  EXPECT_EQ(record().resetCount, 0);
  EXPECT_EQ(ads().shown, (std::vector<std::string>{"video"}));
  ASSERT_TRUE(shown("AdPanel")) << "the video plays over the new level";
  EXPECT_FALSE(shown("AdCloseButton")) << "no way out for the first seconds";
  seconds(ads().closeAfter);
  EXPECT_TRUE(shown("AdCloseButton"));
  tap("AdCloseButton");
  EXPECT_FALSE(shown("AdPanel"));
  EXPECT_TRUE(engine.log().contains("ads: video skipped"));

  // Replay at 9: raised to 10 with no video; the next home press shows it.
  clear(7, 1, 0, 0.0f);
  showMenu();
  record().resetCount = 9;
  tap("MenuReplayButton");
  frames(1);
  EXPECT_EQ(record().resetCount, 10);
  EXPECT_EQ(ads().shown.size(), 1u);
  frames(30);
  tap("HomeButton");
  frames(1);
  EXPECT_EQ(engine.activeSceneName(), kTitleScene);
  EXPECT_EQ(record().resetCount, 0);
  EXPECT_EQ(ads().shown, (std::vector<std::string>{"video", "video"}));
  EXPECT_TRUE(shown("AdPanel")) << "over the title";
  seconds(ads().videoSeconds);
  EXPECT_EQ(text("AdCountdown"), "Video finished");
  tap("AdCloseButton");
  EXPECT_FALSE(shown("AdPanel"));
}

TEST(Ads, TheBannerRunsAlongTheBottomOfEveryScreenShapeUntilTheSceneEnds) {
  // The shapes are 9:16, 9:20 and 3:4. The size is set before the level loads, so the banner is
  // laid out for it from the start.
  for (Vec2 screen : {Vec2{1080.0f, 1920.0f}, Vec2{1080.0f, 2400.0f}, Vec2{1536.0f, 2048.0f}}) {
    AdsGame g;
    g.engine.camera().screenWidth = screen.x;
    g.engine.camera().screenHeight = screen.y;
    g.record().currentLevel = 3;
    g.engine.loadSceneNow(kLevelScene);
    g.frames(30);
    EXPECT_FALSE(g.shown("AdBanner")) << "not filled yet";
    g.seconds(1.0f);
    ASSERT_TRUE(g.shown("AdBanner"));
    EXPECT_EQ(g.ads().bannerPosition(), "bottom centre");
    const Widget& strip = g.component<SpriteWidget>("AdBanner");
    // The UI origin is the screen's centre with y pointing up, so the lower edge is the centre
    // minus half the height, and the screen's bottom is at minus half of uiHeight().
    const float bottom = strip.center().y - strip.scaledSize().y * 0.5f;
    EXPECT_NEAR(bottom, -g.engine.camera().uiHeight() * 0.5f, 0.5f) << screen.y;
    g.engine.loadSceneNow(kTitleScene);
    g.frames(1);
    EXPECT_FALSE(g.shown("AdBanner")) << "the banner ends with its scene";
  }
}

TEST_F(AdsTest, AdvertisingSwitchedOffIsNeverReady) {
  ads().available = false;
  clear(7, 1, 0, 0.0f);
  showMenu();
  // Twice as long as the banner test needs to see its banner, so a missing strip here is not just
  // a late one.
  seconds(3.0f);
  EXPECT_FALSE(shown("AdBanner"));
  EXPECT_FALSE(component<ScaleTween>("RewardedVideoButton").enabled());
  tap("RewardedVideoButton");
  EXPECT_FALSE(shown("AdPanel"));
  EXPECT_TRUE(engine.log().contains("The ad did not finish due to an error."));
  EXPECT_EQ(record().ResultScoreSum, 70);
  EXPECT_TRUE(component<ADsWatch>("RewardedVideoButton").oneTimeAD) << "no retry";
}

// ---- The binary: a scripted run, the settings and --no-ads ----

std::string readAll(const std::filesystem::path& p) {
  // A file that can't be opened reads as an empty string, so a check that some text is absent
  // proves something only next to a check that other text is present.
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AdsBinary, TenRestartsThenHomeShowAFullScreenVideoAndTheSettingsReachTheService) {
  TempDir d{"wick-ads"};
  std::ofstream(d.path() / "settings.json")
      << R"({"adGameId": "7654321", "adTestMode": true, "socialPage": "https://example.org/m"})";
  std::string events;
  // Ten restarts, at frames 10, 30 and so on up to 190, bring the count to 10. Each of these
  // events ends in a comma; the home press comes last without one, which keeps the list valid
  // JSON.
  for (int i = 0; i < 10; ++i) {
    events += R"({"frame": )" + std::to_string(10 + 20 * i) + R"(, "tap": "ReplayButton"},)";
  }
  events += R"({"frame": 230, "tap": "SocialButton"},)";
  events += R"({"frame": 240, "tap": "HomeButton"})";
  const auto script = d.path() / "restarts.json";
  std::ofstream(script) << R"({"version": 1, "events": [)" << events << "]}";
  const WickRun r = runWick("--headless --level 3 --frames 300 --summary --save-dir " +
                            d.path().string() + " --script " + script.string());
  ASSERT_EQ(r.code, 0);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["scene"], "GAMESTART");
  EXPECT_EQ(j["resetCount"], 0);
  const std::string log = readAll(d.path() / "wick.log");
  EXPECT_NE(log.find("ads: initialized (game id 7654321, test mode)"), std::string::npos) << log;
  EXPECT_NE(log.find("ads: banner bannerPlacement"), std::string::npos);
  EXPECT_NE(log.find("ads: show video"), std::string::npos);
  EXPECT_NE(log.find("would open https://example.org/m"), std::string::npos)
      << "the level's social button opens the page of the settings";

  TempDir off{"wick-ads-off"};
  // The same script, but 180 frames end the run before the tenth restart and the home press. That
  // is still long enough for a banner to appear if advertising were on.
  const WickRun quiet = runWick("--headless --level 3 --frames 180 --no-ads --save-dir " +
                                off.path().string() + " --script " + script.string());
  ASSERT_EQ(quiet.code, 0);
  const std::string quietLog = readAll(off.path() / "wick.log");
  // Also shows that the log was really read, without which the next check would pass on an empty
  // string.
  EXPECT_NE(quietLog.find("advertising is switched off"), std::string::npos);
  EXPECT_EQ(quietLog.find("ads: banner"), std::string::npos);
}

}  // namespace
}  // namespace wick::testing
