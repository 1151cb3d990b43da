// How the game readies an engine: its layers, its component list (each subsystem adds its own)
// and the hearing order of contacts.

#include "game/game.h"

#include "game/camera/racer_camera.h"
#include "game/camera/slow_motion.h"
#include "game/crowd/body.h"
#include "game/crowd/human.h"
#include "game/crowd/jewel.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/drawing/drawing_physics.h"
#include "game/flow/default_object_pool.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_world.h"
#include "game/flow/particle_object_pool.h"
#include "game/game_layers.h"
#include "game/opponents/big_enemy.h"
#include "game/opponents/enemy_tower.h"
#include "game/opponents/obstacle.h"
#include "game/opponents/projectile.h"
#include "game/opponents/rotate.h"
#include "game/opponents/set_sorting_order.h"
#include "game/opponents/ship.h"
#include "game/sandbox/sandbox.h"
#include "game/services/fb_analytics.h"
#include "game/ui/base_screen.h"
#include "game/ui/hud_layout.h"
#include "game/ui/level_progress.h"
#include "game/ui/pause_menu.h"
#include "game/ui/play_hints.h"
#include "game/ui/plus_one.h"
#include "game/ui/settings_panel.h"
#include "game/ui/tap_tap_slider.h"
#include "game/ui/ui_manager.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace game {

namespace {

// Ties each component type to the string by which asset files name it, so these strings are part
// of the asset format. A C++ class can be renamed without touching any asset, but changing its
// string here leaves existing assets asking for a name the registry no longer knows.
void RegisterComponents(platform::ComponentRegistry& registry) {
  registry.Register<GameManager>("GameManager");
  registry.Register<DefaultObjectPool>("DefaultObjectPool");
  registry.Register<ParticleObjectPool>("ParticleObjectPool");
  registry.Register<PooledParticle>("PooledParticle");
  registry.Register<Human>("Human");
  registry.Register<Tile>("Tile");
  registry.Register<Jewel>("Jewel");
  registry.Register<Body>("Body");
  registry.Register<Player>("Player");
  registry.Register<LevelWorld>("LevelWorld");
  registry.Register<LevelTheme>("LevelTheme");
  registry.Register<Ship>("Ship");
  // Loading fills only the skin, animator and head; the body and the ragdoll's colliders are found
  // by BigEnemy::Init, so a loaded boss still needs that call.
  registry.Register<BigEnemy>("BigEnemy");
  registry.Register<EnemyTower>("EnemyTower");
  // This string is what an asset puts under "type", so the choice between spinning and bobbing has
  // to travel under another key.
  registry.Register<Obstacle>("Obstacle");
  // A component in its own right, separate from the private Obstacle::Rotate task that spins an
  // obstacle.
  registry.Register<Rotate>("Rotate");
  registry.Register<SetSortingOrder>("SetSortingOrder");
  registry.Register<RacerCamera>("RacerCamera");
  registry.Register<SlowMotion>("SlowMotion");
  registry.Register<UIManager>("UIManager");
  registry.Register<MenuPanel>("MenuPanel");
  registry.Register<GamePanel>("GamePanel");
  registry.Register<LevelCompletePanel>("LevelCompletePanel");
  registry.Register<LevelFailedPanel>("LevelFailedPanel");
  registry.Register<PlusOne>("PlusOne");
  registry.Register<TapTapSlider>("TapTapSlider");
  registry.Register<HudLayout>("HudLayout");
  registry.Register<LevelProgress>("LevelProgress");
  registry.Register<PlayHints>("PlayHints");
  // Registering makes the type loadable and no more: a loaded projectile checks its ranges in
  // Awake, then waits for Init and Launch to be called.
  registry.Register<Projectile>("Projectile");
  registry.Register<DrawingPhysics>("DrawingPhysics");
  registry.Register<Sandbox>("Sandbox");
  registry.Register<FBAnalytics>("FBAnalytics");
  registry.Register<PauseMenu>("PauseMenu");
  registry.Register<SettingsPanel>("SettingsPanel");
}

}  // namespace

// Has to finish before the first scene loads, because assets refer to layers and components by the
// names set here. The three steps do not use each other's results.
void Install(platform::Engine& engine) {
  GameLayers::Register(engine.layers());
  RegisterComponents(engine.components());
  // A tile hears its contacts first: a crowd tile meeting an obstacle must see it not yet hit,
  // or the obstacle, hearing first, would mark itself hit and the tile would never be knocked out.
  engine.System<platform::PhysicsWorld>().SetFirstHearerTag("Tile");
}

}  // namespace game
