#include "game/flow/world_check.h"

#include <cmath>

#include "game/crowd/human.h"
#include "game/crowd/tile.h"
#include "game/opponents/ship.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"

namespace game {

using platform::Collider;
using platform::SceneObject;

namespace {

std::string PathOf(const SceneObject& obj, const SceneObject& world) {
  std::string path;
  for (const platform::Transform* t = &obj.transform(); t; t = t->parent()) {
    path = "/" + t->gameObject().name() + path;
    if (&t->gameObject() == &world) break;
  }
  return path;
}

// Depth first, parent before children, inactive objects included: a level may wake any of them.
// `visit` returns whether to go on; so does the walk. A world is a few thousand objects, checked
// in the frame that starts its level: a call through a type-erased function for each of them
// cost more than the checks themselves.
template <class Visit>
bool ForEachObject(const SceneObject& root, Visit& visit) {
  if (!visit(root)) return false;
  for (const platform::Transform* child : root.transform().children()) {
    if (!ForEachObject(child->gameObject(), visit)) return false;
  }
  return true;
}

// How far along the run (world z) a collider reaches; a shape that is not a box counts as
// deep as it is wide.
float DepthOf(const Collider& collider) {
  const float scale = std::fabs(collider.transform().lossyScale().z);
  if (const auto* box = dynamic_cast<const platform::BoxCollider*>(&collider)) return box->size().z * scale;
  if (const auto* sphere = dynamic_cast<const platform::SphereCollider*>(&collider)) return 2 * sphere->radius() * scale;
  if (const auto* capsule = dynamic_cast<const platform::CapsuleCollider*>(&collider)) return 2 * capsule->radius() * scale;
  return 0;
}

// A character without the agent that walks it.
bool CannotWalk(const SceneObject& obj) { return obj.GetComponent<Human>() && !obj.GetComponent<platform::NavMeshAgent>(); }

// What is told of `obj`, in the tree under `root`, when it cannot walk.
std::string WalkerProblem(const SceneObject& obj, const SceneObject& root) {
  return PathOf(obj, root) + ": a character without a NavMeshAgent can never reach the crowd or the fight";
}

}  // namespace

std::string CharacterProblem(const SceneObject& character) {
  const SceneObject* stuck = nullptr;
  auto visit = [&stuck](const SceneObject& obj) {
    if (CannotWalk(obj)) stuck = &obj;
    return !stuck;
  };
  ForEachObject(character, visit);
  return stuck ? WalkerProblem(*stuck, character) : std::string();
}

std::string WorldProblem(const SceneObject& world, float crowdSpeed, const SceneObject* crowdTile) {
  const SceneObject* flag = nullptr;
  const SceneObject* shipObject = nullptr;
  const SceneObject* brokenTile = nullptr;
  const SceneObject* stuck = nullptr;  // told only when no tile is broken
  // One walk for every check: each visit costs a trip to memory for the object and its components.
  auto visit = [&](const SceneObject& obj) {
    if (!flag && obj.CompareTag("Flag")) flag = &obj;
    if (!shipObject && obj.CompareTag("Ship")) shipObject = &obj;
    if (obj.GetComponent<Tile>() && !obj.GetComponent<Collider>()) brokenTile = &obj;
    if (!stuck && CannotWalk(obj)) stuck = &obj;
    return !brokenTile;
  };
  ForEachObject(world, visit);
  if (brokenTile) return PathOf(*brokenTile, world) + ": a tile without a collider can never be captured";
  if (stuck) return WalkerProblem(*stuck, world);
  if (!flag) return "/" + world.name() + ": no object tagged \"Flag\", so the run never ends";
  const Collider* flagCollider = flag->GetComponent<Collider>();
  if (!flagCollider) return PathOf(*flag, world) + ": the flag has no collider, so the crowd never touches it";
  if (!shipObject) return "/" + world.name() + ": no object tagged \"Ship\", so the fight never starts";
  if (!shipObject->GetComponent<Ship>()) return PathOf(*shipObject, world) + ": the ship has no Ship component";
  // The world jumps by one frame's scroll at a time; a jump longer than the overlap skips it.
  const float jump = crowdSpeed * platform::Time::maximumDeltaTime();
  const Collider* tileCollider = crowdTile ? crowdTile->GetComponent<Collider>() : nullptr;
  const float overlap = DepthOf(*flagCollider) + (tileCollider ? DepthOf(*tileCollider) : 0.0f);
  if (!(jump < overlap)) {
    return PathOf(*flag, world) + ": a crowd scrolling at " + std::to_string(crowdSpeed) +
           " units a second could pass the flag (" + std::to_string(overlap) + " deep with a tile) within one frame";
  }
  return {};
}

}  // namespace game
