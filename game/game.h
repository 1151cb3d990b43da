#pragma once
/// The game's one seam with the program that runs it.

namespace platform {
class ComponentRegistry;
}

namespace game {

/// Makes the game's component types loadable by the names the asset files use.
void RegisterComponents(platform::ComponentRegistry& registry);

}  // namespace game
