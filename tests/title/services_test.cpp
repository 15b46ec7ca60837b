// The local stand-ins for the game-services sign-in and the cloud key-value store.

#include <fstream>

#include "platform/services/cloud_store.h"
#include "platform/services/settings.h"
#include "platform/services/signin.h"
#include "title_fixture.h"

namespace wick::testing {
namespace {

class ServicesTest : public TitleTest {
 protected:
  void run(float seconds) {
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
  run(s.delay);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].first);
  EXPECT_TRUE(calls[0].second);
  run(2.0f);
  EXPECT_EQ(calls.size(), 1u) << "a completion runs once";
  EXPECT_FALSE(s.localUser().id.empty());
  EXPECT_NE(s.localUser().description().find(s.localUser().userName), std::string::npos);
}

TEST_F(ServicesTest, CloudStoreKeepsTextsInItsFileAndReportsSynchronisation) {
  installCloudStore(engine, dir.path());
  auto& store = static_cast<LocalCloudStore&>(cloudStore());
  std::vector<bool> reports;
  const int id = store.addSyncHandler([&](bool ok) { reports.push_back(ok); });
  store.setString("kKeySingleton", "first");
  run(2.0f);
  EXPECT_TRUE(reports.empty()) << "nothing is synchronised before initialization";
  store.initialize();
  store.setString("kKeySingleton", "second");
  run(2.0f);
  ASSERT_EQ(reports.size(), 1u) << "changes close together make one synchronisation";
  EXPECT_TRUE(reports[0]);
  store.removeSyncHandler(id);
  store.setString("other", "x");
  run(2.0f);
  EXPECT_EQ(reports.size(), 1u) << "an unregistered handler hears nothing";
  EXPECT_EQ(store.syncCount(), 2);

  // Another run on the same save directory finds the texts.
  LocalCloudStore again(engine, dir.path() / "cloud.json");
  EXPECT_EQ(again.getString("kKeySingleton"), "second");
  EXPECT_EQ(again.getString("other"), "x");
  EXPECT_EQ(again.getString("missing"), std::nullopt);
}

TEST_F(ServicesTest, ADamagedCloudFileStartsEmptyWithOneLine) {
  std::ofstream(dir.path() / "cloud.json") << R"({"good": "text", "bad": 5)";
  LocalCloudStore broken(engine, dir.path() / "cloud.json");
  EXPECT_EQ(broken.getString("good"), std::nullopt);
  EXPECT_TRUE(engine.log().contains("cloud.json: is not a JSON object"));

  std::ofstream(dir.path() / "cloud.json") << R"({"good": "text", "bad": 5})";
  LocalCloudStore partly(engine, dir.path() / "cloud.json");
  EXPECT_EQ(partly.getString("good"), "text");
  EXPECT_EQ(partly.getString("bad"), std::nullopt);
  EXPECT_TRUE(engine.log().contains("key bad does not hold a text"));
}

}  // namespace
}  // namespace wick::testing
