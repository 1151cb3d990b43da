// The game's component list; each subsystem adds its types here as it lands.

#include "game/game.h"

#include "game/flow/default_object_pool.h"
#include "game/flow/particle_object_pool.h"
#include "game/opponents/projectile.h"
#include "game/services/fb_analytics.h"
#include "platform/core/component_registry.h"

namespace game {

void RegisterComponents(platform::ComponentRegistry& registry) {
  registry.Register<DefaultObjectPool>("DefaultObjectPool");
  registry.Register<ParticleObjectPool>("ParticleObjectPool");
  registry.Register<PooledParticle>("PooledParticle");
  registry.Register<Projectile>("Projectile");
  registry.Register<FBAnalytics>("FBAnalytics");
}

}  // namespace game
