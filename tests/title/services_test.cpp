// The local stand-in for the game-services sign-in.

#include <fstream>

#include "platform/services/cloud_store.h"
#include "platform/services/settings.h"
#include "platform/services/signin.h"
#include "title_fixture.h"

namespace wick::testing {
namespace {

// Checks the local sign-in on game time: the engine is stepped in 0.05 s frames, so an answer due
// later arrives inside run() and not inside authenticate().
class ServicesTest : public TitleTest {
 protected:
  void run(float seconds) {
    // Rounds up to whole frames: run(0.12f) steps at t = 0, 0.05 and 0.10, which is 0.15 s.
    for (float t = 0.0f; t < seconds; t += 0.05f) engine.runFrame(0.05f, {});
  }
};

TEST_F(ServicesTest, SignInAnswersOnceAfterItsDelay) {
  LocalSignIn& s = static_cast<LocalSignIn&>(signInService());
  EXPECT_TRUE(s.isAvailable());
  gameSettings().signInAvailable = false;
  EXPECT_FALSE(s.isAvailable()) << "the setting is read live";
  gameSettings().signInAvailable = true;

  std::vector<std::pair<bool, bool>> calls;  // success, authenticated when told
  s.authenticate([&](bool ok, const std::string&) {
    calls.push_back({ok, s.localUser().authenticated});
  });
  run(s.delay * 0.5f);
  EXPECT_TRUE(calls.empty());
  // Brings the total to one and a half delays, so frame rounding cannot decide whether the answer
  // has come.
  run(s.delay);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].first);
  EXPECT_TRUE(calls[0].second);
  run(2.0f);
  EXPECT_EQ(calls.size(), 1u) << "a completion runs once";
  EXPECT_FALSE(s.localUser().id.empty());
  EXPECT_NE(s.localUser().description().find(s.localUser().userName), std::string::npos);
}

}  // namespace
}  // namespace wick::testing
