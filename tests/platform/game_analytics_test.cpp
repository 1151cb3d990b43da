// Progression events: kept in the data folder off the frame's thread, and in the trace.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/services/game_analytics.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Sends one initialize and two progression events through the static calls, then checks both
// places they land: the lines of the file in the data folder and the entries passed to the trace
// sink.
TEST(GameAnalytics, LocalSdkAppendsOneJsonLinePerEvent) {
  const fs::path dir = fs::temp_directory_path() / ("gridswarmer-analytics-" + std::to_string(::getpid()));
  // The file is appended to, so leftovers from an earlier run with the same process id would add
  // lines to the exact comparison below.
  fs::remove_all(dir);
  Engine engine{EngineSettings{"", (dir / "data").string(), 0}};
  std::vector<nlohmann::ordered_json> trace;
  engine.trace().SetSink([&](const nlohmann::ordered_json& line) { trace.push_back(line); });
  GameAnalytics::Initialize();
  GameAnalytics::NewProgressionEvent(ProgressionKind::Start, "Level_0", 0);
  GameAnalytics::NewProgressionEvent(ProgressionKind::Complete, "Level_0", 100);
  auto& local = dynamic_cast<LocalGameAnalytics&>(engine.System<GameAnalyticsService>().sdk());
  // Events are written off the frame's thread, so the file can be compared only after a flush has
  // succeeded.
  ASSERT_TRUE(local.Flush());

  std::ifstream in(dir / "data" / "analytics.jsonl");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{R"({"event":"initialize"})",
                                             R"({"event":"progression","kind":"start","name":"Level_0","score":0})",
                                             R"({"event":"progression","kind":"complete","name":"Level_0","score":100})"}));
  // The initialize call is traced too, so index 2 is the Complete event with score 100.
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[2]["event"], "analytics");
  EXPECT_EQ(trace[2]["kind"], "complete");
  EXPECT_EQ(trace[2]["score"], 100);
  fs::remove_all(dir);
}

TEST(GameAnalytics, UnwritableFileWarnsOnceAndPlayGoesOn) {
  const fs::path blocker = fs::temp_directory_path() / ("gridswarmer-analytics-file-" + std::to_string(::getpid()));
  // The temporary stream closes at the end of this statement, leaving a regular file at the path
  // the engine gets as its data folder, so nothing can be created beneath it.
  std::ofstream(blocker) << "a file where the data folder should be";
  Engine engine{EngineSettings{"", blocker.string(), 0}};
  std::vector<std::string> warnings;
  engine.log().sinks().AddListener([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });
  auto& local = dynamic_cast<LocalGameAnalytics&>(engine.System<GameAnalyticsService>().sdk());
  GameAnalytics::NewProgressionEvent(ProgressionKind::Start, "Level_0", 0);
  EXPECT_FALSE(local.Flush());
  // The flush has already failed by now; three events in all must still give one warning.
  GameAnalytics::NewProgressionEvent(ProgressionKind::Fail, "Level_0", 0);
  GameAnalytics::NewProgressionEvent(ProgressionKind::Fail, "Level_0", 0);
  EXPECT_EQ(warnings.size(), 1u);
  fs::remove(blocker);
}

TEST(GameAnalytics, RecorderStandsInForTheSdk) {
  Engine engine;
  auto recorder = std::make_unique<RecordingGameAnalytics>();
  // Taken before the move below empties the unique_ptr; the recorder itself stays at the same
  // address under its new owner.
  RecordingGameAnalytics& r = *recorder;
  engine.System<GameAnalyticsService>().SetSdk(std::move(recorder));
  GameAnalytics::Initialize();
  GameAnalytics::NewProgressionEvent(ProgressionKind::Fail, "Level_3", 0);
  EXPECT_EQ(r.initializeCalls, 1);
  EXPECT_EQ(r.events, (std::vector<RecordingGameAnalytics::Event>{{ProgressionKind::Fail, "Level_3", 0}}));
}

}  // namespace
