// A session wires the engine's log into the trace and the console.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/session.h"

namespace fs = std::filesystem;

namespace {

// Logs one information line and one warning through a live Session, then checks what reached
// stderr, stdout and the trace file.
TEST(Session, EveryLogLineReachesTheTraceAndWarningsTheConsole) {
  const fs::path trace = fs::temp_directory_path() / ("gridswarmer-session-" + std::to_string(::getpid()) + ".jsonl");
  app::Options options;
  options.headless = true;
  options.seed = 9;
  options.traceFile = trace.string();
  options.dataDir = fs::temp_directory_path().string();
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  {
    app::Session session(options);
    ASSERT_EQ(session.error(), "");
    session.engine().Tick(1.0 / 60.0);
    platform::Log::Info("humans count: 3");
    platform::Log::Warning("low on jewels");
  }
  // The inner scope has already destroyed the session, so whatever it writes on closing is
  // included in the captured output and in the trace.
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(err, "warning: low on jewels\n");
  EXPECT_EQ(out, "");  // information lines only with --verbose

  std::ifstream in(trace);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  fs::remove(trace);
  // One line precedes the two logged ones, so these are at index 1 and 2. ASSERT protects the
  // indexing below.
  ASSERT_EQ(lines.size(), 3u);
  // After a single Tick the frame is still 0, but the clock already stands at 1/60 s.
  EXPECT_EQ(lines[1]["frame"], 0);
  EXPECT_NEAR(lines[1]["t"].get<double>(), 1.0 / 60.0, 1e-6);
  EXPECT_EQ(lines[1]["event"], "log");
  EXPECT_EQ(lines[1]["level"], "info");
  EXPECT_EQ(lines[1]["text"], "humans count: 3");
  EXPECT_EQ(lines[2]["level"], "warning");
}

}  // namespace
