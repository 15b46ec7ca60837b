/*
 * Holds sign-in requests in a list and answers them once their countdown, fed by the engine's
 * frame time, has run out. signInService() makes the local service on first use; its constructor
 * adds the engine system whose afterFrame() drives update(), where the user's state changes and
 * the completions run.
 */
#include "platform/services/signin.h"

#include <cstdlib>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/services/settings.h"

namespace wick {

namespace {

// Runs the local sign-in's pending authentications on the game clock.
class SignInClock : public System {
 public:
  void afterFrame(Engine& engine) override {
    // The engine may hold another kind of SignInService; the cast then gives null and the clock
    // does nothing.
    if (auto* s = dynamic_cast<LocalSignIn*>(engine.service<SignInService>())) {
      s->update(engine.clock().frameTime);
    }
  }
};

std::string localUserName() {
  const char* u = std::getenv("USER");
  return u && *u ? std::string(u) : std::string("Player");
}

}  // namespace

std::string LocalUser::description() const {
  return "id " + id + ", name " + userName + (authenticated ? ", authenticated" : "");
}

LocalSignIn::LocalSignIn(Engine& engine) : engine_(engine) {
  user_.userName = localUserName();
  user_.id = "local:" + user_.userName;
  if (!engine_.system<SignInClock>()) engine_.addSystem(std::make_unique<SignInClock>());
}

bool LocalSignIn::isAvailable() const {
  return gameSettings().signInAvailable;
}

void LocalSignIn::authenticate(SignInCompletion done) {
  pending_.push_back({delay, std::move(done)});
}

void LocalSignIn::update(float dt) {
  if (pending_.empty()) return;
  // Due completions leave pending_ before any is called: one that calls authenticate() again would
  // otherwise grow the vector under the loop. With a delay of 0.5 and frames of 0.2, a request is
  // due in the third update.
  std::vector<SignInCompletion> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    it->remaining -= dt;
    if (it->remaining <= 0.0f) {
      due.push_back(std::move(it->done));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // The user is signed in before anyone hears of it, so a completion that asks
  // sees the new state.
  for (auto& done : due) {
    const bool ok = failWith.empty();
    if (ok) user_.authenticated = true;
    engine_.log().info(ok ? "sign-in: " + user_.userName + " authenticated (local service)"
                          : "sign-in: refused: " + failWith);
    if (done) done(ok, ok ? std::string() : failWith);
  }
}

SignInService& signInService() {
  Engine* e = Engine::current();
  if (auto* s = e->service<SignInService>()) return *s;
  auto local = std::make_shared<LocalSignIn>(*e);
  e->provide<SignInService>(local);
  return *local;
}

}  // namespace wick
