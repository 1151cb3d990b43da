// A level world's bounds and colours.

#include "game/flow/level_world.h"

#include <cmath>
#include <string>

#include "game/flow/game_manager.h"
#include "game/opponents/ship.h"
#include "platform/core/resources.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace game {

using platform::Rgba;

bool LevelBounds::Valid(std::string* why) const {
  auto fail = [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  for (const auto& [name, value] :
       {std::pair{"minX", minX}, {"maxX", maxX}, {"minZ", minZ}, {"maxZ", maxZ}, {"arrowHeight", arrowHeight}}) {
    if (!std::isfinite(value)) return fail(std::string(name) + " is not a finite number");
  }
  if (minX > maxX) return fail("minX (" + std::to_string(minX) + ") is above maxX (" + std::to_string(maxX) + ")");
  if (minZ > maxZ) return fail("minZ (" + std::to_string(minZ) + ") is above maxZ (" + std::to_string(maxZ) + ")");
  if (arrowHeight <= 0) return fail("arrowHeight (" + std::to_string(arrowHeight) + ") is not above the floor");
  return true;
}

void LevelWorld::Awake() {
  // Bounds out of order would pin the world to one edge on every press: the level could never
  // be steered, so it is refused like any other broken asset.
  std::string why;
  if (!bounds.Valid(&why)) throw platform::AssetError("level world '" + gameObject().name() + "': LevelWorld " + why);
}

void LevelWorld::VisitFields(platform::FieldVisitor& v) {
  v.Field("minX", bounds.minX);
  v.Field("maxX", bounds.maxX);
  v.Field("minZ", bounds.minZ);
  v.Field("maxZ", bounds.maxZ);
  v.Field("arrowHeight", bounds.arrowHeight);
}

namespace {

void Paint(platform::SceneObject* obj, Rgba color) {
  if (!obj) return;
  if (auto* renderer = obj->GetComponent<platform::Renderer>()) renderer->material().SetColor(color);
}

}  // namespace

void LevelTheme::Apply(GameManager& gm) const {
  platform::Engine& engine = gameObject().engine();
  Paint(engine.FindWithTag("Sea"), sea);
  // The camera has not woken yet while the level is set up, so it is found by its tag.
  if (platform::SceneObject* eye = engine.FindWithTag("MainCamera")) {
    if (auto* camera = eye->GetComponent<platform::Camera>()) camera->SetSky({skyTop, skyHorizon, skyBottom});
  }
  if (const Ship* ship = gameObject().GetComponentInChildren<Ship>()) {
    for (const platform::Ref<platform::SceneObject>& tile : ship->tiles) {
      if (tile && tile->transform().childCount() > 0) Paint(&tile->transform().GetChild(0)->gameObject(), deck);
    }
  }
  gm.nonPlayerBorderColor = board;
}

void LevelTheme::VisitFields(platform::FieldVisitor& v) {
  v.Field("sea", sea);
  v.Field("skyTop", skyTop);
  v.Field("skyHorizon", skyHorizon);
  v.Field("skyBottom", skyBottom);
  v.Field("deck", deck);
  v.Field("board", board);
}

}  // namespace game
