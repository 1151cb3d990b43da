/*
 * Gives layers 8 and 9 the names that assets use.
 */
#include "game/game_layers.h"

#include "platform/core/layers.h"

namespace game {

void GameLayers::Register(platform::LayerNames& names) {
  names.Register("Tile", Tile);
  names.Register("Drawing", Drawing);
}

}  // namespace game
