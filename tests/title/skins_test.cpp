// The settings window: which skins the ranking tree has unlocked, choosing one and
// the looks that follow at once, the sound controls, the level background.

#include "title/skins.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/engine/components.h"
#include "platform/services/localization.h"
#include "platform/services/settings.h"
#include "title_fixture.h"

namespace wick {
// Drives the real title scene the way a player does, tapping named objects and then checking the
// widgets, the in-memory record and the saved files. Most tests share one path: the progress store
// is filled first, the title is loaded on it, a frame runs, and the settings window is opened by
// its button. A choice made there must show up both in the record and under its key in the store,
// while sound goes to settings.json. The last test skips the title and calls this builder directly
// on the engine.
void buildLevelBackground(Engine& engine, LevelScene& scene);
}

namespace wick::testing {
namespace {

using Rec = _Singleton;

// The three basic skins are left out because they must show in each case, whatever the tree says.
const char* const kLockable[] = {"BGSkin02",
                                 "BGSkin03",
                                 "BGSkin04",
                                 "Reward MenuSkin",
                                 "Marble TimerBomb Skin",
                                 "Smile TimerBomb Skin"};

TEST(SettingsWindow, ShowsTheSkinsOfTheDoneBranchesAndPadlocksTheRest) {
  struct Case {
    std::vector<int> done;
    std::vector<const char*> visible;  // of the six lockable toggles
    bool marbleLock, smileLock;
    const char* hint;  // the term under the skins
  };
  const std::vector<const char*> every(std::begin(kLockable), std::end(kLockable));
  // Read together, the rows pin single branches: 3 gives the Marble bomb, adding 5 gives BGSkin03,
  // and adding 7 gives BGSkin04. The hint turns to Settings_AllUnlocked with the six branches 1,
  // 2, 3, 5, 6 and 7, so 0, 4 and 8 are not needed for it.
  const Case cases[] = {
      {{}, {}, true, true, "Settings_Locked"},
      {{3}, {"Marble TimerBomb Skin"}, false, true, "Settings_Locked"},
      {{0, 4, 8}, {}, true, true, "Settings_Locked"},  // medals and the trophy unlock no look
      {{1, 2, 6},
       {"BGSkin02", "Reward MenuSkin", "Smile TimerBomb Skin"},
       true,
       false,
       "Settings_Locked"},
      {{1, 2, 3, 5, 6},
       {"BGSkin02", "BGSkin03", "Reward MenuSkin", "Marble TimerBomb Skin", "Smile TimerBomb Skin"},
       false,
       false,
       "Settings_Locked"},
      {{1, 2, 3, 5, 6, 7}, every, false, false, "Settings_AllUnlocked"},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8}, every, false, false, "Settings_AllUnlocked"},
  };
  for (const Case& c : cases) {
    // A new game per case gives each one its own save directory, so no unlock carries over from
    // the row before.
    TitleGame g;
    std::vector<bool> done(9, false);
    for (int k : c.done) done[static_cast<size_t>(k)] = true;
    // Saved before the title loads, so that the scene starts from these branches.
    g.store().saveBoolArray("treeBranchDones", done);
    g.loadTitle();
    g.frames(1);
    g.tap("SettingsButton");
    const std::string what = "branches done: " + std::to_string(c.done.size());
    for (const char* always : {"BGSkin01", "Basic MenuSkin", "Basic TimerBomb Skin"}) {
      EXPECT_TRUE(g.shown(always)) << always << ", " << what;
    }
    for (const char* t : kLockable) {
      // Compares the text, not the pointers: equal literals need not share an address.
      const bool want = std::find_if(c.visible.begin(), c.visible.end(), [&](const char* v) {
                          return std::string(v) == t;
                        }) != c.visible.end();
      EXPECT_EQ(g.shown(t), want) << t << ", " << what;
      // The faint slot (and, but for the bombs, its padlock) marks a skin only while it
      // is locked: neither shows around or through a skin that is there.
      std::vector<std::string> marks = {std::string(t) + " Slot"};
      // BGSkin02 is checked for "BGSkin02 Slot" and "BGSkin02 Slot Padlock". The bombs' locks go
      // by other names, MarbleLock and SmileLock, and are checked after the loop.
      if (std::string(t).find("TimerBomb") == std::string::npos)
        marks.push_back(marks[0] + " Padlock");
      for (const std::string& m : marks) {
        GameObject* o = g.engine.findAny(m);
        ASSERT_NE(o, nullptr) << m;
        // A mark can be hidden by an inactive object or by a disabled widget, so shown(), which
        // looks at the hierarchy alone, would not be enough.
        const bool drawn = o->activeInHierarchy() && o->getComponent<SpriteWidget>()->enabled();
        EXPECT_EQ(drawn, !want) << m << ", " << what;
      }
    }
    EXPECT_EQ(g.shown("MarbleLock"), c.marbleLock) << what;
    EXPECT_EQ(g.shown("SmileLock"), c.smileLock) << what;
    EXPECT_EQ(g.text("SettingsHint"), localization().display(c.hint)) << what;
  }
}

TEST_F(TitleTest, ABranchDoneDuringTheVisitShowsItsSkinAtTheNextOpening) {
  loadTitle();
  frames(1);
  tap("SettingsButton");
  EXPECT_FALSE(shown("Marble TimerBomb Skin"));
  tap("CloseSettingsButton");
  // Changes the record in memory without touching the store: reopening the window must read the
  // branches again, with no scene load between.
  record().treeBranchDones[3] = true;
  tap("SettingsButton");
  EXPECT_TRUE(shown("Marble TimerBomb Skin"));
  EXPECT_FALSE(shown("MarbleLock"));
}

TEST_F(TitleTest, ChoosingASkinSavesItAndTheLooksFollowAtOnce) {
  store().saveBoolArray("treeBranchDones", std::vector<bool>(9, true));
  loadTitle();
  frames(1);
  tap("SettingsButton");
  EXPECT_TRUE(component<Toggle>("BGSkin01").value());

  tap("BGSkin03");
  EXPECT_EQ(record().currentSkin, Rec::BackGroundSkin::skin03);
  // The stored numbers count from zero, so the third background is saved as 2.
  EXPECT_EQ(store().loadInt("BackGroundSkin"), 2);
  EXPECT_EQ(component<SpriteRenderer>("TitleBackground").sprite, "BGSkin03");
  EXPECT_FALSE(component<Toggle>("BGSkin01").value()) << "one background at a time";

  tap("Reward MenuSkin");
  EXPECT_EQ(store().loadInt("MenuSkin"), 1);
  // A reference to the live widget, so the checks after the next tap see its new look without
  // another lookup.
  const auto& frame = component<SpriteWidget>("TitleMenuFrame");
  EXPECT_EQ(frame.atlas, "UIAtlas");
  EXPECT_EQ(frame.sprite, "MenuBG");
  EXPECT_FLOAT_EQ(frame.height(), 356.0f);
  EXPECT_EQ(frame.color, (Color{1.0f, 0.8333334f, 0.0f, 0.8f}));
  // Going back has to undo the sprite, the height and the opacity, not just the sprite.
  tap("Basic MenuSkin");
  EXPECT_EQ(frame.sprite, "Window");
  EXPECT_FLOAT_EQ(frame.height(), 390.0f);
  EXPECT_FLOAT_EQ(frame.color.a, 0.5f);

  tap("Smile TimerBomb Skin");
  EXPECT_EQ(record().currentTimerBombSkin, Rec::TimerBombSkin::skin03);
  EXPECT_EQ(store().loadInt("TimerBombSkin"), 2);
}

TEST_F(TitleTest, TheChosenSkinStaysSwitchedOn) {
  store().saveBoolArray("treeBranchDones", std::vector<bool>(9, true));
  // 3 is the fourth background, BGSkin04.
  store().saveInt("BackGroundSkin", 3);
  loadTitle();
  frames(1);
  tap("SettingsButton");
  // Switched off by code (the group does it when a mate goes on), it comes back.
  component<Toggle>("BGSkin04").setValueSilently(false);
  frames(1);
  EXPECT_TRUE(component<Toggle>("BGSkin04").value());
  EXPECT_EQ(store().loadInt("BackGroundSkin"), 3);
}

TEST_F(TitleTest, AMenuSkinOutsideItsRangeLeavesTheFrameAsBuilt) {
  loadTitle();
  record().currentMenuSkin = static_cast<Rec::MenuSkin>(5);
  auto& frame = component<SpriteWidget>("TitleMenuFrame");
  // "Panel" is neither skin's sprite (Window or MenuBG), so a write of either one would show.
  frame.sprite = "Panel";
  component<MenuTexture>("TitleMenuFrame").MenuSkinChange();
  EXPECT_EQ(frame.sprite, "Panel");
}

TEST_F(TitleTest, SoundControlsAreSettingsNotProgress) {
  gameSettings().volume = 0.8f;
  gameSettings().muted = false;
  loadTitle();
  frames(1);
  tap("SettingsButton");
  tap("VolumeUp");
  tap("VolumeUp");
  // 0.8 reaches 1.0 in two taps. Were the third counted past the top, four taps down would end at
  // 0.7 instead of 0.6.
  tap("VolumeUp");  // stops at the top
  EXPECT_FLOAT_EQ(gameSettings().volume, 1.0f);
  for (int i = 0; i < 4; ++i) tap("VolumeDown");
  EXPECT_FLOAT_EQ(gameSettings().volume, 0.6f);
  EXPECT_FLOAT_EQ(engine.audio().masterVolume(), 0.6f);
  tap("MuteToggle");
  EXPECT_TRUE(gameSettings().muted);
  EXPECT_TRUE(engine.audio().muted());
  frames(1);
  EXPECT_FLOAT_EQ(component<ProgressBar>("VolumeBar").value(), 0.0f) << "a muted bar is empty";

  std::ifstream in(dir.path() / "settings.json");
  // Stops here if the file is absent, since parsing an empty stream throws.
  ASSERT_TRUE(in) << "settings.json was not written";
  const auto j = nlohmann::json::parse(in);
  // Muting leaves the stored volume at 0.6, although the bar reads empty.
  EXPECT_FLOAT_EQ(j["volume"].get<float>(), 0.6f);
  EXPECT_TRUE(j["muted"].get<bool>());
  for (const char* key : {"volume", "muted"}) EXPECT_FALSE(store().hasKey(key)) << key;
}

TEST_F(TitleTest, TheLevelBackgroundShowsTheChosenSkin) {
  struct Case {
    int skin;
    const char* sprite;
  };
  // Skin 9 is out of range and falls back to the first background, unlike the menu frame, which
  // keeps its look.
  for (const Case c : {Case{0, "BGSkin01"}, Case{3, "BGSkin04"}, Case{9, "BGSkin01"}}) {
    record().currentSkin = static_cast<Rec::BackGroundSkin>(c.skin);
    LevelScene scene;
    buildLevelBackground(engine, scene);
    GameObject* bg = nullptr;
    engine.forEachObject([&](GameObject& o) {
      // Skips objects already marked destroyed, so a background from an earlier case is not picked
      // up.
      if (o.name == "LevelBackground" && !o.destroyed()) bg = &o;
    });
    ASSERT_NE(bg, nullptr);
    frames(1);
    EXPECT_EQ(bg->getComponent<SpriteRenderer>()->sprite, c.sprite) << "skin " << c.skin;
    engine.destroy(*bg);
    // Lets the engine run a frame after the destroy before the next case builds its own
    // background.
    frames(1);
  }
}

}  // namespace
}  // namespace wick::testing
