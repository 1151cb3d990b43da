#pragma once
/// The game's one seam with the program that runs it; automation reads the game through
/// game/automation.h.

namespace platform {
class Engine;
}

namespace game {

/// Readies a new engine for the game before any scene loads: the game's layers are named, its
/// component types become loadable by the names the asset files use, and the physics world
/// learns which side of a contact the game wants to hear it first.
void Install(platform::Engine& engine);

}  // namespace game
