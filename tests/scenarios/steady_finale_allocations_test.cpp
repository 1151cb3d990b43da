// The fight at the ship and the finale of a shipped level that the built-in bot plays after
// another one in the same session allocate nothing: what the first level grew or reserved
// serves the second, and the reload in between gives none of it back to the system.

#include <gtest/gtest.h>

#include <string>

#include "app/bot.h"
#include "app/phase_allocations.h"
#include "app/session.h"
#include "game/flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/object_memory.h"
#include "support/bot_session_folder.h"
#include "support/steady_play.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr long kFrameLimit = 2 * 60 * 600;

// The second world of each pair is counted, in pairs whose two levels the bot wins: the finale
// after the first world's, a long board of enemy tiles after a run through spinners, and a
// later world.
constexpr int kCountedWorlds[] = {1, 8, 9};

class ScenarioSteadyFinaleAllocations : public ::testing::TestWithParam<int> {
 protected:
  testsupport::BotSessionFolder data_{"steadyfinale", GetParam() - 1};
};

TEST_P(ScenarioSteadyFinaleAllocations, ALevelAfterAnotherFightsAndEndsWithoutAllocating) {
  if (platform::ObjectMemoryPassesThrough()) {
    GTEST_SKIP() << "this build hands scene objects' memory to the system so that a use after removal is caught";
  }
  const app::Options o = data_.options(2);
  app::Session session(o);
  ASSERT_TRUE(session.error().empty()) << session.error();
  platform::Engine& engine = session.engine();
  engine.LoadSceneNow(o.scene);
  const std::string counted = "Levels/World" + std::to_string(GetParam());
  ASSERT_TRUE(game::GameManager::Instance);
  ASSERT_NE(game::GameManager::Instance->worldPath(), counted);

  // The first level, its end and the reload are not counted: the reload loads the second world,
  // and the frame after it is that level's start-up.
  long frames = 0;
  const auto secondLoaded = [&] { return game::GameManager::Instance && game::GameManager::Instance->worldPath() == counted; };
  for (; !secondLoaded() && frames < kFrameLimit; ++frames) engine.Tick(kFrame);
  ASSERT_TRUE(secondLoaded()) << "the bot did not win World" << GetParam() - 1;
  ASSERT_EQ(session.bot()->levelsEnded(), 1);
  engine.Tick(kFrame);
  ++frames;

  const app::PhaseAllocations phases = testsupport::PlayCountingAllocations(session, frames, kFrameLimit);
  ASSERT_TRUE(session.Finished(frames)) << "the bot did not finish World" << GetParam();
  testsupport::ExpectSteadyPhasesAllocateNothing(phases, "World" + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(ScenarioBotLevels, ScenarioSteadyFinaleAllocations, ::testing::ValuesIn(kCountedWorlds),
                         [](const auto& info) { return "World" + std::to_string(info.param); });

}  // namespace
