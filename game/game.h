#pragma once
/// The game's one seam with the program that runs it.

#include <nlohmann/json.hpp>

namespace platform {
class ComponentRegistry;
}

namespace game {

/// Makes the game's component types loadable by the names the asset files use.
void RegisterComponents(platform::ComponentRegistry& registry);

/// Adds the game's state to an exit dump: status, mode, the progress record, the level world,
/// the visible screen and the HUD texts as shown, the formation's cells, the crowd's size, where
/// the level world stands and how many tiles were captured.
void ReportState(nlohmann::ordered_json& dump);

}  // namespace game
