#include "platform/services/ads.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace wick {

namespace {

constexpr Color kShade{0.05f, 0.05f, 0.07f, 0.92f};
constexpr Color kCard{0.97f, 0.95f, 0.9f, 1.0f};
constexpr Color kInk{0.15f, 0.13f, 0.12f, 1.0f};
constexpr Color kStrip{0.16f, 0.2f, 0.3f, 0.96f};
constexpr Color kButton{0.25f, 0.45f, 0.85f, 1.0f};

// Advances the stand-in after every frame.
class AdClock : public System {
 public:
  void afterFrame(Engine& engine) override {
    // Looked up afresh each frame, so a service installed later is picked up; with none, or with
    // another kind of AdService, the cast gives null and nothing happens.
    if (auto* ads = dynamic_cast<LocalAdService*>(engine.service<AdService>())) {
      ads->update(engine.clock().frameTime);
    }
  }
};

// The position is local to the parent, so children of the panel or banner move and scale with
// their root.
GameObject& uiObject(Engine& e, const std::string& name, GameObject* parent, Vec2 at) {
  GameObject& o = e.createObject(name, parent);
  o.setLayer(e.layerIndex("UI"));
  o.setLocalPosition(at);
  return o;
}

// Leaves raycastTarget alone, so callers set it according to whether the rectangle should take
// presses.
SpriteWidget& rect(Engine& e, const std::string& name, GameObject* parent, Vec2 at, Vec2 size,
                   Color color, int depth, const std::string& sprite = "") {
  SpriteWidget& w = uiObject(e, name, parent, at).addComponent<SpriteWidget>();
  w.sprite = sprite;
  w.size = size;
  w.color = color;
  w.depth = depth;
  return w;
}

Label& text(Engine& e, const std::string& name, GameObject* parent, Vec2 at, float width,
            const std::string& s, float fontSize, int depth, Color color = kInk) {
  Label& l = uiObject(e, name, parent, at).addComponent<Label>();
  l.text = s;
  l.fontSize = fontSize;
  l.size = {width, fontSize * 1.4f};
  l.depth = depth;
  l.color = color;
  // Text takes no presses, so a caption lying over a button doesn't block it.
  l.raycastTarget = false;
  return l;
}

// Rounds up, so 4.2 s left shows as 5. The small subtraction absorbs floating-point noise:
// 3.0000001 shows as 3, not 4. Negative time gives 0.
int wholeSecondsLeft(double left) {
  return std::max(0, static_cast<int>(std::ceil(left - 1e-6)));
}

}  // namespace

LocalAdService::LocalAdService(Engine& engine) : engine_(engine) {}

LocalAdService::~LocalAdService() = default;

// Walks a copy of the list, so changes made by a listener can't break the loop, and checks the
// live list before each call. A listener added meanwhile is not told until the next event.
template <class F>
void LocalAdService::tell(F&& f) {
  // A listener may remove itself (or another) while it is told.
  for (AdListener* l : std::vector<AdListener*>(listeners_)) {
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
  }
}

void LocalAdService::initialize(const std::string& gameId, bool testMode) {
  initialized_ = true;
  testMode_ = testMode;
  // Readiness is counted from here on the service's own clock, so calling this again restarts the
  // wait.
  initializedAt_ = clock_;
  engine_.log().info("ads: initialized (game id " + gameId + (testMode ? ", test mode)" : ")") +
                     (available ? "" : "; advertising is switched off"));
}

// The placement name plays no part. An open panel also makes this false, so two full-screen ads
// can't overlap.
bool LocalAdService::isReady(const std::string&) const {
  return available && initialized_ && clock_ - initializedAt_ >= readyAfter && !panel_;
}

void LocalAdService::show(const std::string& placement) {
  // Records every request, including those refused below.
  shown.push_back(placement);
  // A refused request still gets a result: listeners hear the error first, then Failed, so code
  // waiting on onAdFinished isn't left hanging.
  if (!isReady(placement)) {
    engine_.log().info("ads: " + placement + " is not ready");
    tell([&](AdListener& l) { l.onAdError("placement " + placement + " is not ready"); });
    tell([&](AdListener& l) { l.onAdFinished(placement, ShowResult::Failed); });
    return;
  }
  engine_.log().info("ads: show " + placement);
  playing_ = placement;
  rewarded_ = rewardedPlacements.count(placement) > 0;
  reported_ = false;
  panelTime_ = 0.0;

  Engine& e = engine_;
  UiSystem::of(e);
  GameObject& root = uiObject(e, "AdPanel", nullptr, {0.0f, 0.0f});
  // A video plays over scene changes, as a network's own window would.
  root.setPersistent(true);
  panel_ = &root;
  // Depths stack upwards from here: shade, card, card contents and button face, the button itself,
  // then its caption.
  const int d = kPanelDepth;
  // The shade takes every press below the card.
  rect(e, "AdShade", &root, {0.0f, 0.0f}, {1400.0f, 4000.0f}, kShade, d).raycastTarget = true;
  rect(e, "AdCard", &root, {0.0f, 0.0f}, {900.0f, 1300.0f}, kCard, d + 1).raycastTarget = false;
  text(e, "AdTag", &root, {-330.0f, 600.0f}, 200.0f, testMode_ ? "Test ad" : "Ad", 36.0f, d + 2,
       {0.45f, 0.42f, 0.4f, 1.0f});
  text(e, "AdHeadline", &root, {0.0f, 470.0f}, 820.0f, house.headline, 72.0f, d + 2).bold = true;
  if (!house.sprite.empty()) {
    rect(e, "AdPicture", &root, {0.0f, 120.0f}, {460.0f, 460.0f}, Color::white(1.0f), d + 2,
         house.sprite)
        .raycastTarget = false;
  }
  text(e, "AdBody", &root, {0.0f, -220.0f}, 820.0f, house.body, 36.0f, d + 2);
  text(e, "AdCountdown", &root, {0.0f, -380.0f}, 820.0f, "", 48.0f, d + 2).bold = true;
  GameObject& close = uiObject(e, "AdCloseButton", &root, {0.0f, -530.0f});
  SpriteWidget& look = close.addComponent<SpriteWidget>();
  look.size = {380.0f, 120.0f};
  look.color = kButton;
  look.depth = d + 2;
  Button& b = close.addComponent<Button>();
  b.size = look.size;
  b.depth = d + 3;
  b.onClick = [this] { closePanel(); };
  text(e, "AdCloseCaption", &close, {0.0f, 0.0f}, 360.0f, rewarded_ ? "Close" : "Skip", 48.0f,
       d + 4, Color::white(1.0f))
      .bold = true;
  // A rewarded video may be closed at once (and then earns nothing); a full-screen
  // video only after a few seconds.
  close.setActive(rewarded_);
  // Fits the panel at once instead of waiting for the next update.
  placePanel();
  // Told last, when the panel is complete and isReady already answers false.
  tell([&](AdListener& l) { l.onAdStarted(placement); });
}

void LocalAdService::setBannerPosition(const std::string& position) {
  bannerPosition_ = position;
}

void LocalAdService::showBanner(const std::string& placement) {
  // While a banner is up, further calls do nothing, even for another placement.
  if (banner_) return;
  engine_.log().info("ads: banner " + placement + " at the " + bannerPosition_);
  Engine& e = engine_;
  UiSystem::of(e);
  GameObject& root = uiObject(e, "AdBanner", nullptr, {0.0f, 0.0f});
  banner_ = &root;
  const int d = kBannerDepth;
  // The strip takes its own presses, so a tap on it never reaches the play field.
  SpriteWidget& strip = root.addComponent<SpriteWidget>();
  strip.size = {1080.0f, bannerHeight};
  strip.color = kStrip;
  strip.depth = d;
  strip.raycastTarget = true;
  if (!house.sprite.empty()) {
    rect(e, "AdBannerPicture", &root, {-455.0f, 0.0f}, {bannerHeight * 0.8f, bannerHeight * 0.8f},
         Color::white(1.0f), d + 1, house.sprite)
        .raycastTarget = false;
  }
  Label& t = text(e, "AdBannerText", &root, {40.0f, 14.0f}, 860.0f, house.headline, 46.0f, d + 1,
                  Color::white(1.0f));
  t.bold = true;
  text(e, "AdBannerBody", &root, {40.0f, -38.0f}, 860.0f, house.body, 30.0f, d + 1,
       {0.85f, 0.88f, 0.95f, 1.0f});
  text(e, "AdBannerTag", &root, {500.0f, bannerHeight * 0.5f - 20.0f}, 60.0f,
       testMode_ ? "Test" : "Ad", 22.0f, d + 1, {0.85f, 0.88f, 0.95f, 1.0f});
  // Replaces the provisional width and centre position set above.
  placeBanner();
}

void LocalAdService::placeBanner() {
  GameObject* b = banner_.get();
  if (!b) return;
  // Along the bottom (or top) edge of whatever the screen's shape is now.
  const float half = engine_.camera().uiHeight() * 0.5f;
  // A case-sensitive prefix test: "top" or "top-left" goes to the top edge, anything else to the
  // bottom.
  const bool top = bannerPosition_.rfind("top", 0) == 0;
  // The strip spans the screen's width, whatever the canvas holds.
  if (auto* strip = b->getComponent<SpriteWidget>()) strip->size.x = engine_.camera().uiWidth();
  // The origin is mid-screen, so the strip's centre sits half its height inside the edge. With a
  // UI height of 1920 and a strip of 160, that is 960 - 80 = 880 up or down.
  b->setLocalPosition({0.0f, top ? half - bannerHeight * 0.5f : -half + bannerHeight * 0.5f});
}

void LocalAdService::placePanel() {
  GameObject* p = panel_.get();
  if (!p) return;
  // The card fits the shortest screen (a 3:4 tablet is 1440 UI units high).
  const float room = engine_.camera().uiHeight();
  // Only ever shrinks: a UI height of 1200 gives about 0.83, while 1440 or more keeps full size.
  const float k = std::min(1.0f, room / 1440.0f);
  p->setLocalScale({k, k});
}

// Ignores duplicates, so a listener hears each event once. Only the raw pointer is kept, so it
// must be removed before the listener is destroyed.
void LocalAdService::addListener(AdListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void LocalAdService::removeListener(AdListener* listener) {
  std::erase(listeners_, listener);
}

void LocalAdService::finish(ShowResult result) {
  // Copied because a listener may start another ad, which overwrites playing_, while later
  // listeners must still get this placement's name.
  const std::string placement = playing_;
  engine_.log().info("ads: " + placement +
                     (result == ShowResult::Finished  ? " finished"
                      : result == ShowResult::Skipped ? " skipped"
                                                      : " failed"));
  tell([&](AdListener& l) { l.onAdFinished(placement, result); });
}

void LocalAdService::closePanel() {
  GameObject* p = panel_.get();
  if (!p) return;
  engine_.destroy(*p);
  panel_ = {};
  // Once update has reported Finished, closing sends nothing more; closing earlier counts as
  // Skipped.
  if (!reported_) finish(ShowResult::Skipped);
  reported_ = true;
}

void LocalAdService::update(float dt) {
  clock_ += dt;
  // Placed every frame, so a changed screen shape or banner position takes effect without a new
  // banner.
  placeBanner();
  GameObject* p = panel_.get();
  if (!p) return;
  placePanel();
  panelTime_ += dt;
  const double length = rewarded_ ? rewardedSeconds : videoSeconds;
  GameObject* countdown = p->findInChildren("AdCountdown");
  Label* label = countdown ? countdown->getComponent<Label>() : nullptr;
  // A plain video can be skipped from this moment, though it runs on until its full length if
  // nobody presses.
  if (!rewarded_ && panelTime_ >= closeAfter) {
    if (GameObject* close = p->findInChildren("AdCloseButton")) close->setActive(true);
  }
  // Reaching the full length reports the result but leaves the panel open until the button is
  // pressed. reported_ keeps later frames from reporting again.
  if (!reported_ && panelTime_ >= length) {
    reported_ = true;
    if (GameObject* close = p->findInChildren("AdCloseButton")) {
      close->setActive(true);
      if (GameObject* c = close->findInChildren("AdCloseCaption")) {
        c->getComponent<Label>()->text = "Close";
      }
    }
    finish(ShowResult::Finished);
  }
  if (label) {
    const int left = wholeSecondsLeft(length - panelTime_);
    if (reported_) {
      label->text = rewarded_ ? "Reward earned" : "Video finished";
    } else {
      label->text = (rewarded_ ? "Reward in " : "Video ends in ") + std::to_string(left) + " s";
    }
  }
}

// The returned reference relies on the engine holding the service. Installing again provides a new
// service but reuses the existing clock system, so time isn't advanced twice per frame.
LocalAdService& installAdService(Engine& engine) {
  auto ads = std::make_shared<LocalAdService>(engine);
  engine.provide<AdService>(ads);
  if (!engine.system<AdClock>()) engine.addSystem(std::make_unique<AdClock>());
  return *ads;
}

}  // namespace wick
