#pragma once
/// The game's one seam with the program that runs it.

#include <nlohmann/json.hpp>

namespace platform {
class Engine;
}

namespace game {

/// Readies a new engine for the game before any scene loads: the game's layers are named, its
/// component types become loadable by the names the asset files use, and the physics world
/// learns which side of a contact the game wants to hear it first.
void Install(platform::Engine& engine);

/// Adds the game's state to an exit dump: status, mode, the progress record, the level world,
/// the visible screen and the HUD texts as shown, the formation's cells, the crowd's size, where
/// the level world stands and how many tiles were captured.
void ReportState(nlohmann::ordered_json& dump);

}  // namespace game
