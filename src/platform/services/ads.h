#pragma once
// The advertising service the game talks to, and a local stand-in for it that logs
// and plays pretend placements on the game clock.

#include <functional>
#include <string>
#include <vector>

namespace wick {

class Engine;

// What a full-screen placement ended with.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// Receives the service's reports about placements.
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
  virtual void showBanner(const std::string& placement) = 0;
  virtual void addListener(AdListener* listener) = 0;
  virtual void removeListener(AdListener* listener) = 0;
};

// A stand-in with no network: ready a little after initialization, every
// full-screen placement "plays" for `videoSeconds` of game time and finishes with
// `result`; every call is written to the engine log.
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

  // Advances pretend videos; the front end calls it once per frame.
  void update(float dt);
  // Settings of the stand-in.
  float readyAfter = 1.0f;
  float videoSeconds = 0.5f;
  ShowResult result = ShowResult::Finished;
  bool available = true;
  // What was shown, for tests.
  std::vector<std::string> shown;
  std::string banner;

 private:
  Engine& engine_;
  bool initialized_ = false;
  double initializedAt_ = 0.0;
  double clock_ = 0.0;
  struct Playing {
    std::string placement;
    double endsAt;
  };
  std::vector<Playing> playing_;
  std::vector<AdListener*> listeners_;
};

}  // namespace wick
