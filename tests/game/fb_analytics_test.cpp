// The social network's app events: one wrapper per run across scene loads, one activation, and
// the three events with their fixed names and keys.

#include <gtest/gtest.h>

#include <functional>

#include "game/game.h"
#include "game/services/fb_analytics.h"
#include "platform/services/social_sdk.h"

using namespace platform;
using game::FBAnalytics;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct FBAnalyticsTest : ::testing::Test {
  Engine engine{EngineSettings{GRIDSWARMER_FIXTURES_DIR "/assets", "", 0}};
  // Borrowed: the engine's service owns the fake after the constructor hands it over.
  FakeSocialSdk* sdk = nullptr;
  std::vector<std::pair<LogLevel, std::string>> lines;

  FBAnalyticsTest() {
    game::Install(engine);
    auto fake = std::make_unique<FakeSocialSdk>();
    // The address is taken before the move, because the unique_ptr is null afterwards.
    sdk = fake.get();
    // The fake must be in place before a test adds the wrapper, since the wrapper turns to the SDK
    // as soon as it is created.
    engine.System<SocialSdkService>().SetSdk(std::move(fake));
    engine.log().sinks().AddListener([this](LogLevel level, std::string_view text) { lines.emplace_back(level, text); });
  }

  int Count(LogLevel level, std::string_view part) const {
    int n = 0;
    // The comparison and the search form one condition, which adds 1 when both hold and 0
    // otherwise.
    for (const auto& [l, text] : lines) n += l == level && text.find(part) != std::string::npos;
    return n;
  }
};

TEST_F(FBAnalyticsTest, TenReloadsLeaveOneWrapperAndOneActivation) {
  engine.LoadSceneNow("Analytics");
  FBAnalytics* first = FBAnalytics::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(sdk->activations, 0) << "no activation before the SDK has initialised";
  // The returned true doesn't mean that initialisation succeeded: CompleteInit(false) returns true
  // as well. The argument carries the outcome.
  ASSERT_TRUE(sdk->CompleteInit(true));

  // Each reload brings another wrapper from the scene. It finds the first one, logs one warning
  // and goes, which gives the ten warnings counted below.
  for (int i = 0; i < 10; ++i) {
    engine.LoadScene("Analytics");
    engine.Tick(kFrame);
  }
  engine.Tick(kFrame);  // the last copy goes at the end of a frame, like every Destroy

  EXPECT_EQ(engine.FindObjectsOfType<FBAnalytics>(true), std::vector<FBAnalytics*>{first});
  EXPECT_EQ(FBAnalytics::Instance(), first);
  EXPECT_EQ(sdk->initRequests, 1);
  EXPECT_EQ(sdk->activations, 1);
  EXPECT_EQ(Count(LogLevel::Warning, "already exists"), 10);
}

TEST_F(FBAnalyticsTest, SceneReloadReallyReplacesTheRestOfTheScene) {
  engine.LoadSceneNow("Analytics");
  // A Ref turns false once its object is destroyed, so it can be tested after the reload, when a
  // raw pointer would dangle.
  std::vector<Ref<SceneObject>> boards;
  for (SceneObject* obj : engine.objects()) {
    if (obj->name() == "Board") boards.emplace_back(obj);
  }
  ASSERT_EQ(boards.size(), 1u);
  engine.LoadScene("Analytics");
  engine.Tick(kFrame);
  EXPECT_FALSE(boards[0]) << "the old board is gone";
  EXPECT_TRUE(FBAnalytics::Instance()->IsAlive());
  EXPECT_TRUE(FBAnalytics::Instance()->gameObject().inScene());
}

TEST_F(FBAnalyticsTest, SdkAlreadyInitialisedActivatesAtOnce) {
  // Set before the wrapper exists, so it takes the direct path: it activates without sending an
  // initialisation request.
  sdk->SetInitialized(true);
  engine.CreateObject("FBAnalytics").AddComponent<FBAnalytics>();
  EXPECT_EQ(sdk->activations, 1);
  EXPECT_EQ(sdk->initRequests, 0);
}

TEST_F(FBAnalyticsTest, FailedInitialisationLogsOnceAndEventsStillFlow) {
  FBAnalytics& fb = engine.CreateObject("FBAnalytics").AddComponent<FBAnalytics>();
  ASSERT_TRUE(sdk->CompleteInit(false));
  EXPECT_EQ(sdk->activations, 0);
  EXPECT_EQ(sdk->initRequests, 1) << "no retry";
  EXPECT_EQ(Count(LogLevel::Info, "failed"), 1);
  // Sending doesn't depend on the outcome of initialisation, so the event reaches the SDK even
  // after a failure.
  fb.Log("watched");
  EXPECT_EQ(sdk->events.size(), 1u);
}

TEST_F(FBAnalyticsTest, AnswerAfterTheWrapperIsGoneIsIgnored) {
  SceneObject& obj = engine.CreateObject("FBAnalytics");
  obj.AddComponent<FBAnalytics>();
  engine.Destroy(obj);
  // The destroy takes effect in this frame, after which the static instance is null. The late
  // answer is still accepted by the SDK but must not activate anything.
  engine.Tick(kFrame);
  EXPECT_EQ(FBAnalytics::Instance(), nullptr);
  EXPECT_TRUE(sdk->CompleteInit(true));
  EXPECT_EQ(sdk->activations, 0);
}

TEST_F(FBAnalyticsTest, EachOperationSendsOneEventWithItsOneParameter) {
  FBAnalytics& fb = engine.CreateObject("FBAnalytics").AddComponent<FBAnalytics>();
  struct Case {
    std::function<void()> call;
    FakeSocialSdk::AppEvent sent;
  };
  const Case cases[] = {
      {[&] { fb.LogAchievedLevelEvent("7"); }, {"fb_mobile_level_achieved", std::nullopt, {{"fb_level", "7"}}}},
      {[&] { fb.Log("coins"); }, {"REWARD_VIDEO", std::nullopt, {{"REWARD", "coins"}}}},
      {[&] { fb.LogParameter("x", "y"); }, {"x", std::nullopt, {{"letter_mmddyy", "y"}}}},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the count and the first event belong to this call alone.
    sdk->events.clear();
    c.call();
    ASSERT_EQ(sdk->events.size(), 1u);
    // Name, optional value and parameters are compared together, so an extra parameter or an
    // unexpected value fails the case.
    EXPECT_EQ(sdk->events[0], c.sent) << c.sent.name;
  }
}

}  // namespace
