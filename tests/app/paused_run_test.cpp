// A run left paused by its input script still stops when its time is up.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/session.h"

namespace fs = std::filesystem;

namespace {

// Ticks a Session fed by an input file that presses, releases and then pauses with escape, to show
// that the seconds limit goes on counting while the game clock stands still.
TEST(PausedRun, SecondsCountTheTimeSpentPaused) {
  const fs::path dir = fs::temp_directory_path() / ("gridswarmer-paused-run-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "input.jsonl") << "{\"frame\":5,\"pointer\":\"down\",\"x\":540,\"y\":900}\n"
                                        "{\"frame\":7,\"pointer\":\"up\",\"x\":540,\"y\":900}\n"
                                        "{\"frame\":30,\"key\":\"escape\"}\n";
  app::Options options;
  options.headless = true;
  options.seed = 2;
  options.seconds = 2;
  options.dataDir = (dir / "data").string();
  options.inputFile = (dir / "input.jsonl").string();
  {
    app::Session session(options);
    ASSERT_EQ(session.error(), "");
    platform::Engine& engine = session.engine();
    engine.LoadSceneNow("Main");
    long frames = 0;
    // The cap of 1000 ends the loop even if Finished never turns true, as would happen if the
    // limit followed the stopped clock.
    while (!session.Finished(frames) && frames < 1000) {
      engine.Tick(1.0 / 60);
      ++frames;
    }
    EXPECT_TRUE(engine.paused());
    EXPECT_NEAR(static_cast<double>(frames), 120, 1);
    // Frames 0 to 30 advance the clock, 31 steps in all, though 2 s at 60 ticks a second take
    // about 120.
    EXPECT_NEAR(engine.time().time, 31.0 / 60, 1e-6);
  }
  fs::remove_all(dir);
}

}  // namespace
