#pragma once
// The game-services sign-in the title asks for, and a local stand-in for it: the
// local user of this machine, authenticated a short while after it is asked.

#include <functional>
#include <string>
#include <vector>

namespace wick {

class Engine;

// The player as the sign-in service knows them.
struct LocalUser {
  std::string id;
  std::string userName;
  bool authenticated = false;

  // A one-line description of the user for the log.
  std::string description() const;
};

// Reports the outcome of an authentication: success, and an error text on failure.
using SignInCompletion = std::function<void(bool success, const std::string& error)>;

class SignInService {
 public:
  virtual ~SignInService() = default;
  // Whether the service exists on this device.
  virtual bool isAvailable() const = 0;
  // The local user (not authenticated until a sign-in succeeded).
  virtual const LocalUser& localUser() const = 0;
  // Starts authenticating the local user; the completion runs later, on the main
  // thread, once.
  virtual void authenticate(SignInCompletion done) = 0;
};

// A stand-in with no network. It is available unless the game settings turn it off
// (signInAvailable), and authenticates `delay` seconds of game time after being
// asked, as the user named by $USER ("Player" when unset). Setting `failWith`
// makes the next authentications fail with that text.
class LocalSignIn : public SignInService {
 public:
  explicit LocalSignIn(Engine& engine);
  bool isAvailable() const override;
  const LocalUser& localUser() const override { return user_; }
  void authenticate(SignInCompletion done) override;

  // Advances pending authentications; the engine's service clock calls it each frame.
  void update(float dt);

  float delay = 0.5f;
  std::string failWith;

 private:
  struct Pending {
    float remaining;
    SignInCompletion done;
  };
  Engine& engine_;
  LocalUser user_;
  std::vector<Pending> pending_;
};

// The sign-in service of the running game: the engine's, or a LocalSignIn made on
// first use.
SignInService& signInService();

}  // namespace wick
