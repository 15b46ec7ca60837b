#pragma once
// The advertising service the game talks to, and the desktop's own stand-in for
// an ad network: it plays the game's "house" advertisement in the three forms a
// network offers — a banner strip along the bottom of the screen, a full-screen
// video whose close button shows after a few seconds, and a rewarded video that
// counts down and reports Finished when it runs out or Skipped when closed early.
// Everything runs on the game clock, so headless runs stay deterministic.

#include <set>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace wick {

class Engine;

// What a full-screen placement ended with.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// Receives the service's reports about placements. A listener must be removed
// before it goes (the service keeps a plain pointer).
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void onAdReady(const std::string& placement) = 0;
  virtual void onAdError(const std::string& message) = 0;
  virtual void onAdStarted(const std::string& placement) = 0;
  virtual void onAdFinished(const std::string& placement, ShowResult result) = 0;
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual bool isInitialized() const = 0;
  virtual void initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool isReady(const std::string& placement) const = 0;
  // Shows a full-screen placement; the result reaches the listeners later.
  virtual void show(const std::string& placement) = 0;
  virtual void setBannerPosition(const std::string& position) = 0;
  // Shows the banner until the running scene ends.
  virtual void showBanner(const std::string& placement) = 0;
  virtual void addListener(AdListener* listener) = 0;
  virtual void removeListener(AdListener* listener) = 0;
};

// What the stand-in advertises (the game's own other content).
struct HouseAd {
  std::string headline = "Advertisement";
  std::string body;
  std::string sprite;  // a picture of the sprite registry; empty: none
};

// The stand-in. Objects it shows: "AdBanner" (with "AdBannerText"), and for a
// full-screen placement "AdPanel" with "AdCountdown" and the button "AdCloseButton".
class LocalAdService : public AdService {
 public:
  explicit LocalAdService(Engine& engine);
  ~LocalAdService() override;
  bool isInitialized() const override { return initialized_; }
  void initialize(const std::string& gameId, bool testMode) override;
  bool isReady(const std::string& placement) const override;
  void show(const std::string& placement) override;
  void setBannerPosition(const std::string& position) override;
  void showBanner(const std::string& placement) override;
  void addListener(AdListener* listener) override;
  void removeListener(AdListener* listener) override;

  // Advances the clock of the placements; the engine calls it after every frame.
  void update(float dt);
  // Closes the full-screen panel as its close button does.
  void closePanel();

  // ---- Settings of the stand-in ----
  bool available = true;         // false: no placement is ever ready
  float readyAfter = 1.0f;       // seconds from initialization to the first fill
  float videoSeconds = 5.0f;     // length of a full-screen video
  float closeAfter = 3.0f;       // a full-screen video's close button shows after this
  float rewardedSeconds = 5.0f;  // countdown of a rewarded video
  float bannerHeight = 150.0f;   // UI units, along the bottom of the screen
  std::set<std::string> rewardedPlacements = {"rewardedVideo"};
  HouseAd house;

  // ---- What happened, for tests and the log ----
  std::vector<std::string> shown;  // full-screen placements asked for, in order
  bool panelShown() const { return static_cast<bool>(panel_); }
  bool bannerShown() const { return static_cast<bool>(banner_); }
  std::string bannerPosition() const { return bannerPosition_; }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  // Depth of the ad's widgets: above everything of the game.
  static constexpr int kBannerDepth = 5000;
  static constexpr int kPanelDepth = 9000;

 private:
  void finish(ShowResult result);
  void placeBanner();
  void placePanel();
  template <class F>
  void tell(F&& f);

  Engine& engine_;
  bool initialized_ = false;
  bool testMode_ = false;
  double clock_ = 0.0;
  double initializedAt_ = 0.0;
  std::vector<AdListener*> listeners_;
  std::string bannerPosition_ = "bottom centre";

  ObjectRef banner_;
  ObjectRef panel_;
  std::string playing_;  // the placement on the panel
  bool rewarded_ = false;
  bool reported_ = false;  // Finished told for the panel's placement
  double panelTime_ = 0.0;
};

// Gives the engine a LocalAdService advanced after every frame.
LocalAdService& installAdService(Engine& engine);

}  // namespace wick
