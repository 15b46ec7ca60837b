// The music player across scene loads, and the screen fit: the cameras' bands and
// the layout of both scenes on every screen shape from a 3:4 tablet to a 9:21 phone.

#include <nlohmann/json.hpp>

#include "../title/title_fixture.h"
#include "platform/audio/audio.h"
#include "services/music_player.h"
#include "services/screen_fit.h"
#include "support/wick_process.h"

namespace wick::testing {
namespace {

// ---- Music ----

std::vector<GameObject*> musicPlayers(Engine& engine) {
  std::vector<GameObject*> out;
  engine.forEachObject([&](GameObject& o) {
    // Copies that are already destroyed are left out, so the count is that of the players still
    // alive.
    if (o.name == "MusicPlayer" && !o.destroyed()) out.push_back(&o);
  });
  return out;
}

class MusicTest : public TitleTest {};

TEST_F(MusicTest, OnePlayerLivesThroughEverySceneLoadWithoutARestart) {
  loadTitle();
  frames(2);
  ASSERT_EQ(musicPlayers(engine).size(), 1u);
  GameObject* player = musicPlayers(engine)[0];
  // The id is kept as well as the pointer, since a new object could be created at the address of a
  // removed one.
  const uint64_t id = player->id();
  AudioSource* source = player->getComponent<AudioSource>();
  ASSERT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip, "music0");
  // Loads the title over itself twice, then goes to the level and back, so both a repeated scene
  // and a changed one try to bring in a second player.
  for (const char* scene : {kTitleScene, kTitleScene, kLevelScene, kTitleScene}) {
    engine.loadSceneNow(scene);
    frames(2);
    const auto players = musicPlayers(engine);
    ASSERT_EQ(players.size(), 1u) << scene;
    EXPECT_EQ(players[0]->id(), id) << "the first player stays; copies go";
    // A count of 1 rules out a stop and restart between two looks, which isPlaying() alone would
    // not show.
    EXPECT_EQ(source->playCount(), 1) << "the track is not restarted";
    EXPECT_TRUE(source->isPlaying());
  }
}

TEST_F(MusicTest, ThePlaylistPlaysEachTrackOnceInTurn) {
  // Short clips stand in for the tracks so the order shows in a few seconds.
  GameObject& o = engine.createObject("MusicPlayer");
  o.setActive(false);  // created when shown, with its playlist set
  o.addComponent<AudioSource>();
  o.addComponent<MusicPlayer>().music = {"tap", "ignition", "score_up"};
  o.setActive(true);
  // Tests false once its object is gone, so the loop below can stop with a message where a plain
  // pointer would dangle.
  const ObjectRef ref = &o;
  engine.loadSceneNow(kTitleScene);  // the player lives on; the title's own copy goes
  std::vector<std::string> heard;
  int lastCount = 0;
  // Seven starts cover the three tracks twice and the return to the first, so the wrap is seen two
  // times. The limit of 1800 frames ends the test if the music stops.
  for (int f = 0; f < 60 * 30 && heard.size() < 7; ++f) {
    ASSERT_TRUE(ref) << "the first player was removed";
    AudioSource* s = ref->getComponent<AudioSource>();
    // A new start is recognised by the play count and not by the clip's name, so a track played
    // twice in a row would be recorded twice and fail the comparison.
    if (s->playCount() != lastCount) {
      lastCount = s->playCount();
      heard.push_back(s->clip);
    }
    frames(1);
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"tap", "ignition", "score_up", "tap", "ignition",
                                             "score_up", "tap"}));
  EXPECT_EQ(musicPlayers(engine).size(), 1u);
}

TEST_F(MusicTest, VolumeAndMuteApplyToThePlayingMusicAtOnce) {
  loadTitle();
  frames(2);
  AudioSource* source = musicPlayers(engine)[0]->getComponent<AudioSource>();
  const float before = engine.audio().masterVolume();
  tap("SettingsButton");
  tap("VolumeDown");
  // Asks only for a lower volume, so the size of a step can change without touching this test.
  EXPECT_LT(engine.audio().masterVolume(), before);
  tap("MuteToggle");
  EXPECT_TRUE(engine.audio().muted());
  EXPECT_TRUE(source->isPlaying()) << "muted, not stopped";
  EXPECT_EQ(source->playCount(), 1);
  tap("MuteToggle");
  EXPECT_FALSE(engine.audio().muted());
}

// ---- Screen fit ----

TEST(ScreenFit, TheCamerasTakeTheirBandsSize) {
  // The expected sizes depend on width divided by height: 0.5 gives 5.7 and 1.12, 0.4615 and 0.45
  // give 6.3 and 1.22, 0.5625 and 0.75 give 5.0 and 1.0. At 720x1680 a size of 6.3 would show only
  // 6.3 * 720 / 1680 = 2.7 units to each side, less than the 2.8125 needed, so the main camera
  // goes to 6.5625 while the UI camera keeps its band.
  struct Case {
    const char* screen;
    double main, ui;
  };
  TempDir d{"wick-fit"};
  for (const Case& c :
       {Case{"1080x2160", 5.7, 1.12}, Case{"1080x2340", 6.3, 1.22}, Case{"1080x1920", 5.0, 1.0},
        Case{"1536x2048", 5.0, 1.0}, Case{"1080x2400", 6.3, 1.22},
        // Narrower than the bands reach: zoomed out so the field's sides show.
        Case{"720x1680", 2.8125 * 1680.0 / 720.0, 1.22}}) {
    // Each shape is run with the level and without the option, as both scenes must set the same
    // camera sizes.
    for (const char* where : {"--level 3", ""}) {
      const WickRun r = runWick(std::string("--headless --frames 2 --summary --screen ") +
                                c.screen + " " + where + " --save-dir " + d.path().string());
      ASSERT_EQ(r.code, 0) << c.screen;
      const auto j = nlohmann::json::parse(r.out);
      EXPECT_NEAR(j["cameras"]["Main Camera"].get<double>(), c.main, 1e-5) << c.screen << where;
      EXPECT_NEAR(j["cameras"]["Camera"].get<double>(), c.ui, 1e-5) << c.screen << where;
    }
  }
  // The record's flag forces the first band.
  EXPECT_FLOAT_EQ(iPhoneXdetect::mainCameraSize(1080.0f / 1920.0f, true), 5.7f);
  // By its ratio of 0.5625 this screen would get 1.0, so 1.12 shows that the flag wins over the
  // shape.
  EXPECT_FLOAT_EQ(iPhoneXdetect::uiCameraSize(1080.0f / 1920.0f, true), 1.12f);
  // Exactly 0.495 is the last band.
  EXPECT_FLOAT_EQ(iPhoneXdetect::uiCameraSize(0.495f, false), 1.0f);
}

// A widget's rectangle in screen pixels.
struct Box {
  // Pixels with y growing downwards, so top is the smaller number and a greater value means lower
  // on the screen.
  float left, top, right, bottom;
};

// Converts the widget's centre through the UI camera and its size by pixels per UI unit. It fits
// UI widgets only; world objects have to go through worldToScreen().
Box screenBox(Engine& e, const Widget& w) {
  const Camera& c = e.camera();
  const Vec2 centre = c.uiToScreen(w.center());
  const Vec2 half = w.scaledSize() * (0.5f * c.uiScale());
  return {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
}

// Ratios from 0.75 down to 0.43. 9:16 and 9:20 each appear at two resolutions, which catches a
// layout that depends on the pixel count instead of the shape.
const Vec2 kShapes[] = {{1536, 2048}, {1080, 1920}, {720, 1280},  {1080, 2160},
                        {1080, 2340}, {1080, 2400}, {1440, 3200}, {720, 1680}};

// Compares UI and world objects by turning both into screen pixels, the one space the two cameras
// share. From top to bottom the order must be button row, play field, tool bar, banner.
TEST(ScreenFit, EveryShapeShowsTheHudAtItsEdgesAndTheWholePlayField) {
  for (const Vec2 shape : kShapes) {
    for (int level : {3, 12}) {
      TitleGame g;
      Camera& cam = g.engine.camera();
      cam.screenWidth = shape.x;
      cam.screenHeight = shape.y;
      g.record().currentLevel = level;
      g.engine.loadSceneNow(kLevelScene);
      g.frames(90);  // the banner is up
      const std::string what = std::to_string(static_cast<int>(shape.x)) + "x" +
                               std::to_string(static_cast<int>(shape.y)) + " level " +
                               std::to_string(level);
      // Half a pixel of slack allows for rounding in widgets that sit right on an edge.
      auto inside = [&](const Box& b) {
        return b.left >= -0.5f && b.top >= -0.5f && b.right <= shape.x + 0.5f &&
               b.bottom <= shape.y + 0.5f;
      };
      float toolsTop = shape.y, toolsBottom = 0.0f, rowBottom = 0.0f;
      for (const char* name : {"BreakerButton", "TimerBombButton", "PencilButton"}) {
        const Box b = screenBox(g.engine, g.component<Button>(name));
        EXPECT_TRUE(inside(b)) << name << " on " << what;
        toolsTop = std::min(toolsTop, b.top);
        toolsBottom = std::max(toolsBottom, b.bottom);
      }
      for (const char* name : {"HomeButton", "SocialButton", "ReplayButton"}) {
        const Box b = screenBox(g.engine, g.component<Button>(name));
        EXPECT_TRUE(inside(b)) << name << " on " << what;
        EXPECT_LT(b.top, 0.1f * shape.y) << name << " keeps to the top on " << what;
        rowBottom = std::max(rowBottom, b.bottom);
      }
      EXPECT_GT(toolsBottom, 0.8f * shape.y) << "the tools keep to the bottom on " << what;
      const Box banner = screenBox(g.engine, g.component<SpriteWidget>("AdBanner"));
      EXPECT_NEAR(banner.bottom, shape.y, 1.0f) << what;
      EXPECT_GE(banner.top, toolsBottom - 0.5f) << "the banner covers no tool on " << what;

      // The candle, and the whole field the levels are designed in, between the bars.
      const Vec2 candle = cam.worldToScreen(g.object("Candle").position());
      EXPECT_TRUE(candle.x > 0 && candle.x < shape.x && candle.y > 0 && candle.y < shape.y)
          << "candle on " << what;
      // World y points up and screen y down, so the corner at 4.26 becomes the smaller pixel
      // value. The field must start below the button row and end above the tool bar.
      const Vec2 fieldTopLeft = cam.worldToScreen({-iPhoneXdetect::kFieldHalfWidth, 4.26f});
      const Vec2 fieldBottomRight = cam.worldToScreen({iPhoneXdetect::kFieldHalfWidth, -3.0f});
      EXPECT_GE(fieldTopLeft.x, -0.5f) << what;
      EXPECT_LE(fieldBottomRight.x, shape.x + 0.5f) << what;
      EXPECT_GE(fieldTopLeft.y, rowBottom - 1.0f) << "the top row covers the field on " << what;
      const float trayTop = cam.uiToScreen(g.object("ToolBarEdge").position()).y;
      EXPECT_LE(fieldBottomRight.y, trayTop + 1.0f) << "the tool bar covers the field on " << what;
      // The paper behind the level fills the view.
      const Vec2 paper = g.component<SpriteRenderer>("LevelBackground").size;
      // The orthographic size is half the height of the view, and times width over height it is
      // half the width, hence the halved paper size.
      EXPECT_GE(paper.y * 0.5f, cam.orthographicSize) << what;
      EXPECT_GE(paper.x * 0.5f, cam.orthographicSize * shape.x / shape.y) << what;
      // The pencil's tool-bar line follows the bar.
      EXPECT_NEAR(cam.worldToScreen(g.object("MenuAxis").position()).y, trayTop, 1.0f) << what;

      // A switch placed in design units sits on the same world point on every shape.
      GameObject& sw = g.object("EngineSwitch");
      sw.setActive(true);
      sw.setLocalPosition({0.0f, 500.0f});
      // The position is given in design units and brought to the screen's scale by an update, so a
      // frame must pass before it is read.
      g.frames(1);
      const Vec2 at = cam.uiToScreen(sw.position());
      // 192 is the number of pixels per world unit on the 1080x1920 design screen, 1920 / (2 *
      // 5.0), so 500 design units are about 2.6 world units.
      const Vec2 expected = cam.worldToScreen({0.0f, 500.0f / 192.0f});
      EXPECT_NEAR(at.x, expected.x, 1.0f) << what;
      EXPECT_NEAR(at.y, expected.y, 1.0f) << what;
    }
  }
}

TEST(ScreenFit, TheLessonPointsAtTheToolButtonOnEveryShape) {
  for (const Vec2 shape : kShapes) {
    TitleGame g;
    Camera& cam = g.engine.camera();
    cam.screenWidth = shape.x;
    cam.screenHeight = shape.y;
    g.record().currentLevel = 1;
    g.engine.loadSceneNow(kLevelScene);
    g.frames(2);
    // Set only after the level has run, then given two frames, so that the lesson moves the hand
    // to its new target.
    g.record().TutorialStage = 2;  // the stage that points at the breaker
    g.frames(2);
    ASSERT_TRUE(g.shown("TouchiCon")) << shape.y;
    const Vec2 hand = cam.uiToScreen(g.object("TouchiCon").position());
    const Vec2 breaker = cam.uiToScreen(g.object("BreakerButton").position());
    EXPECT_NEAR(hand.x, breaker.x, 1.0f) << shape.x << "x" << shape.y;
    EXPECT_NEAR(hand.y, breaker.y, 1.0f) << shape.x << "x" << shape.y;
    const Box replay = screenBox(g.engine, g.component<Button>("TutorialReplayButton"));
    const Box hudReplay = screenBox(g.engine, g.component<Button>("ReplayButton"));
    EXPECT_NEAR(replay.top, hudReplay.top, 1.0f) << "the lesson's replay covers the HUD's";
  }
}

TEST(ScreenFit, TheTitleFitsEveryShapeAndItsCandleStandsOnTheFrame) {
  for (const Vec2 shape : kShapes) {
    TitleGame g;
    Camera& cam = g.engine.camera();
    cam.screenWidth = shape.x;
    cam.screenHeight = shape.y;
    g.loadTitle();
    g.frames(2);
    for (const char* name : {"PlayButton", "LeftArrow", "RightArrow", "SettingsButton",
                             "CloudButton", "SocialButton", "RankingButton"}) {
      const Box b = screenBox(g.engine, g.component<Button>(name));
      // Without the slack of the HUD test: the title's buttons must lie fully inside the screen.
      EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= shape.x && b.bottom <= shape.y)
          << name << " on " << shape.x << "x" << shape.y;
    }
    const Widget& frame = g.component<SpriteWidget>("TitleMenuFrame");
    const float frameTop = screenBox(g.engine, frame).top;
    const float ledge = cam.worldToScreen(g.object("TitleLedge").position()).y;
    // The frame belongs to the UI camera and the ledge to the world camera, so the ledge has to be
    // fitted anew for each shape. It lies 0.05 world units below the frame's top edge, which is
    // 9.6 pixels at 192 pixels per unit.
    EXPECT_NEAR(ledge, frameTop + 0.05f * cam.pixelsPerUnit(), 1.5f) << shape.y;
  }
}

TEST(ScreenFit, AResizedScreenRefitsAtOnce) {
  TitleGame g;
  g.record().currentLevel = 3;
  g.engine.loadSceneNow(kLevelScene);
  g.frames(2);
  Camera& cam = g.engine.camera();
  EXPECT_FLOAT_EQ(cam.orthographicSize, 5.0f);
  const float homeTop = screenBox(g.engine, g.component<Button>("HomeButton")).top;
  // Only the height changes and no scene is loaded, so the new fit has to come from the running
  // level. The ratio falls from 0.5625 to 0.45, which moves both cameras to the 6.3 and 1.22 band.
  cam.screenHeight = 2400.0f;
  g.frames(1);
  EXPECT_FLOAT_EQ(cam.orthographicSize, 6.3f);
  EXPECT_FLOAT_EQ(cam.uiOrthographicSize, 1.22f);
  // A UI camera that shows 1.22 times as much draws every distance smaller by that factor: a gap
  // of 122 pixels at the top becomes 100.
  EXPECT_NEAR(screenBox(g.engine, g.component<Button>("HomeButton")).top, homeTop / 1.22f, 1.0f)
      << "the top row stays at the top";
  const Box pencil = screenBox(g.engine, g.component<Button>("PencilButton"));
  EXPECT_LE(pencil.bottom, 2400.0f);
  // The bound is 1920 pixels, the height of the old screen, so a tool bar left where it was would
  // fail.
  EXPECT_GT(pencil.bottom, 0.8f * 2400.0f);
}

}  // namespace
}  // namespace wick::testing
