// The social-network SDK layer: the local SDK's record in the data folder, and the trace.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/services/social_sdk.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Makes Social calls against an engine whose data folder is a temporary path, then compares what
// reached the local SDK's file and the trace sink. The calls find their SDK through the engine's
// SocialSdkService, so an engine has to exist first, and the file is read after Flush. The last
// test drives the fake directly, where initialisation waits for CompleteInit.
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SocialSdk, LocalSdkInitialisesAtOnceAndKeepsEveryCall) {
  // The process id keeps test runs at the same time out of each other's folder; the removal clears
  // what an earlier run with the same id left.
  const fs::path dir = fs::temp_directory_path() / ("gridswarmer-social-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Engine engine{EngineSettings{"", (dir / "data").string(), 0}};
  std::vector<nlohmann::ordered_json> trace;
  engine.trace().SetSink([&](const nlohmann::ordered_json& line) { trace.push_back(line); });

  // An event logged before Init is still recorded, ahead of the "initialize" line.
  Social::LogAppEvent("early", std::nullopt, {{"k", "v"}});
  int completions = 0;
  Social::Init([&] { ++completions; }, nullptr);
  // No tick has run, so the callback must have been called inside Init.
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(Social::IsInitialized());
  Social::ActivateApp();
  Social::LogAppEvent("x", 2.5f, {{"letter_mmddyy", "y"}});

  auto& local = dynamic_cast<LocalSocialSdk&>(engine.System<SocialSdkService>().sdk());
  ASSERT_TRUE(local.Flush());
  EXPECT_EQ(
      Lines(dir / "data" / "social.jsonl"),
      (std::vector<std::string>{R"({"event":"app_event","name":"early","parameters":{"k":"v"}})", R"({"event":"initialize"})",
                                R"({"event":"activate_app"})",
                                R"({"event":"app_event","name":"x","valueToSum":2.5,"parameters":{"letter_mmddyy":"y"}})"}));
  // Four calls give four file lines but five trace lines, as the trace also reports the outcome of
  // initialisation, at index 2.
  ASSERT_EQ(trace.size(), 5u);
  EXPECT_EQ(trace[2]["kind"], "initialized");
  EXPECT_EQ(trace[2]["ok"], true);
  EXPECT_EQ(trace[4]["sdk"], "social");
  EXPECT_EQ(trace[4]["name"], "x");
  EXPECT_EQ(trace[4]["params"]["letter_mmddyy"], "y");
  fs::remove_all(dir);
}

TEST(SocialSdk, UnwritableFileWarnsOnceAndPlayGoesOn) {
  const fs::path blocker = fs::temp_directory_path() / ("gridswarmer-social-file-" + std::to_string(::getpid()));
  // The temporary stream closes at the end of this statement, so the plain file is in place before
  // the engine is given its path as a folder.
  std::ofstream(blocker) << "a file where the data folder should be";
  Engine engine{EngineSettings{"", blocker.string(), 0}};
  int warnings = 0;
  engine.log().sinks().AddListener([&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
  auto& local = dynamic_cast<LocalSocialSdk&>(engine.System<SocialSdkService>().sdk());
  Social::ActivateApp();
  EXPECT_FALSE(local.Flush());
  // Calls after the failed Flush must neither throw nor add a second warning.
  Social::LogAppEvent("a", std::nullopt, {});
  Social::LogAppEvent("b", std::nullopt, {});
  EXPECT_EQ(warnings, 1);
  fs::remove(blocker);
}

TEST(SocialSdk, FakeFinishesInitOnlyWhenTold) {
  FakeSocialSdk fake;
  EXPECT_FALSE(fake.CompleteInit(true)) << "nothing pending";
  bool shown = true;
  int done = 0;
  fake.Init([&] { ++done; }, [&](bool gameShown) { shown = gameShown; });
  EXPECT_FALSE(fake.isInitialized());
  EXPECT_EQ(done, 0);
  fake.HideGame(false);
  EXPECT_FALSE(shown);
  // The return value says that an Init was pending, not that it succeeded: with false the
  // completion callback still runs, but the SDK stays uninitialised.
  EXPECT_TRUE(fake.CompleteInit(false));
  EXPECT_FALSE(fake.isInitialized());
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(fake.CompleteInit(true)) << "one answer per Init";
}

}  // namespace
