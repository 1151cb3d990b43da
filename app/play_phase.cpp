/*
 * Maps the game's state to one of five phases, letting the end flag win over the status, and the
 * status over the mode.
 */
#include "app/play_phase.h"

#include "game/flow/game_manager.h"

namespace app {

PlayPhase CurrentPlayPhase() {
  using game::GameManager;
  // The status stays STARTED after the level's end: the end is its own flag.
  if (GameManager::LevelOver()) return PlayPhase::Ended;
  // Only STARTED goes on to the mode; the other statuses settle the phase alone.
  switch (GameManager::status()) {
    case GameManager::Status::NOT_STARTED: return PlayPhase::Menu;
    case GameManager::Status::FAILED:
    case GameManager::Status::COMPLETED: return PlayPhase::Ended;
    case GameManager::Status::STARTED: break;
  }
  // MERGE and KICK share one phase, returned after the switch.
  switch (GameManager::mode()) {
    case GameManager::Mode::CAPTURE: return PlayPhase::Run;
    case GameManager::Mode::ATTACK: return PlayPhase::Fight;
    case GameManager::Mode::MERGE:
    case GameManager::Mode::KICK: break;
  }
  return PlayPhase::Merge;
}

const char* PlayPhaseName(PlayPhase phase) {
  switch (phase) {
    case PlayPhase::Menu: return "menu";
    case PlayPhase::Run: return "run";
    case PlayPhase::Fight: return "fight";
    case PlayPhase::Merge: return "merge";
    case PlayPhase::Ended: break;
  }
  // Outside the switch, so a value that matches no case still returns a name.
  return "ended";
}

}  // namespace app
