// Shipped levels played to their end by the built-in bot, headless, through the program's own
// session: once a level has started, its run, its fight and its finale allocate nothing. The level's
// start-up frame may reserve what play needs; nothing after it may reach the free store.

#include <gtest/gtest.h>

#include <string>

#include "app/phase_allocations.h"
#include "app/session.h"
#include "game/flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/object_memory.h"
#include "support/bot_session_folder.h"
#include "support/steady_play.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr long kFrameLimit = 60 * 600;

// Every shipped world the bot wins, each as the program's first level: a level's first fight
// is where lists sized by use alone would first grow (World12 and World13 are lost to the bot,
// so they never reach the finale).
constexpr int kWorlds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14};

class ScenarioSteadyPlayAllocations : public ::testing::TestWithParam<int> {
 protected:
  testsupport::BotSessionFolder data_{"steadyallocs", GetParam()};
};

TEST_P(ScenarioSteadyPlayAllocations, TheBotsLevelAllocatesNothingOnceItHasStarted) {
  if (platform::ObjectMemoryPassesThrough()) {
    GTEST_SKIP() << "this build hands scene objects' memory to the system so that a use after removal is caught";
  }
  const app::Options o = data_.options(1);
  app::Session session(o);
  ASSERT_TRUE(session.error().empty()) << session.error();
  platform::Engine& engine = session.engine();
  engine.LoadSceneNow(o.scene);
  ASSERT_TRUE(game::GameManager::Instance);
  ASSERT_EQ(game::GameManager::Instance->worldPath(), "Levels/World" + std::to_string(GetParam()));
  engine.Tick(kFrame);  // the level's start-up

  long frames = 1;
  const app::PhaseAllocations phases = testsupport::PlayCountingAllocations(session, frames, kFrameLimit);
  ASSERT_TRUE(session.Finished(frames)) << "the bot did not finish World" << GetParam() << " in " << kFrameLimit << " frames";
  testsupport::ExpectSteadyPhasesAllocateNothing(phases, "World" + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(ScenarioBotLevels, ScenarioSteadyPlayAllocations, ::testing::ValuesIn(kWorlds),
                         [](const auto& info) { return "World" + std::to_string(info.param); });

}  // namespace
