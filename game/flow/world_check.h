#pragma once
/// The checks that turn away, at load, a level world that could never end: one the crowd can
/// never finish (no flag it can touch, a flag passed within one frame) or one whose fight can
/// never be fought (no ship, characters that cannot walk).

#include <string>

#include "platform/core/engine.h"

namespace game {

/// What keeps `world` (just copied, not yet started) from ever ending when played by a crowd
/// scrolling at `crowdSpeed` whose formation tiles are as deep as `crowdTile`'s collider (none:
/// no depth); empty when nothing does. The text names the object path, as asset errors do.
std::string WorldProblem(const platform::SceneObject& world, float crowdSpeed, const platform::SceneObject* crowdTile);

/// What keeps the characters made from `character` from ever walking; empty when nothing does.
std::string CharacterProblem(const platform::SceneObject& character);

}  // namespace game
