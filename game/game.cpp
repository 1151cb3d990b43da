// The game's component list; each subsystem adds its types here as it lands.

#include "game/game.h"

#include "platform/core/component_registry.h"

namespace game {

void RegisterComponents(platform::ComponentRegistry& registry) { (void)registry; }

}  // namespace game
