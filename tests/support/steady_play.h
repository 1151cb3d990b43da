#pragma once
// What the steady-play scenarios share: the bot's session played on to its end with each
// frame's allocations summed by part of the level, and the check that the parts of play held
// to no allocation took none.

#include <gtest/gtest.h>

#include <string>

#include "app/phase_allocations.h"
#include "app/play_phase.h"
#include "app/session.h"

namespace testsupport {

/// Ticks `session` from frame `frames` until it has finished or `frameLimit` is reached.
inline app::PhaseAllocations PlayCountingAllocations(app::Session& session, long& frames, long frameLimit) {
  constexpr double kFrame = 1.0 / 60;
  app::PhaseAllocations phases;
  for (; !session.Finished(frames) && frames < frameLimit; ++frames) {
    phases.BeginFrame();
    session.engine().Tick(kFrame);
    phases.EndFrame();
  }
  return phases;
}

/// The run, the fight and the merge of `world` were each played and allocated nothing.
inline void ExpectSteadyPhasesAllocateNothing(const app::PhaseAllocations& phases, const std::string& world) {
  for (const app::PlayPhase phase : {app::PlayPhase::Run, app::PlayPhase::Fight, app::PlayPhase::Merge}) {
    const char* name = app::PlayPhaseName(phase);
    EXPECT_GT(phases.frames(phase), 0) << world << " was never in the " << name;
    EXPECT_EQ(phases.allocations(phase), 0u) << world << ": " << phases.allocations(phase) << " allocations in the " << name
                                             << " over " << phases.frames(phase) << " frames";
  }
}

}  // namespace testsupport
