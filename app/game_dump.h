#pragma once
/// The game's part of the exit dump, written from what automation reads of it.

#include <nlohmann/json.hpp>

#include "game/automation.h"

namespace app {

/// Adds the game's state to `dump`: status, mode, the progress record, the level world, the
/// visible screen and the HUD as shown, the formation's cells, the crowd's size, where the level
/// world stands, the captures, the leader, the kick's charge and the ship's crew. Nothing without
/// a game.
void AddGameState(const game::GameSnapshot& game, nlohmann::ordered_json& dump);

}  // namespace app
