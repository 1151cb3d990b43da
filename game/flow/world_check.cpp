#include "game/flow/world_check.h"

#include <cmath>
#include <functional>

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
void ForEachObject(const SceneObject& root, const std::function<void(const SceneObject&)>& visit) {
  visit(root);
  for (int i = 0; i < root.transform().childCount(); ++i) ForEachObject(root.transform().GetChild(i)->gameObject(), visit);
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

// What keeps `obj`, in the tree under `root`, from walking as a character; empty when nothing does.
std::string WalkerProblem(const SceneObject& obj, const SceneObject& root) {
  if (!obj.GetComponent<Human>() || obj.GetComponent<platform::NavMeshAgent>()) return {};
  return PathOf(obj, root) + ": a character without a NavMeshAgent can never reach the crowd or the fight";
}

}  // namespace

std::string CharacterProblem(const SceneObject& character) {
  std::string problem;
  ForEachObject(character, [&](const SceneObject& obj) {
    if (problem.empty()) problem = WalkerProblem(obj, character);
  });
  return problem;
}

std::string WorldProblem(const SceneObject& world, float crowdSpeed, const SceneObject* crowdTile) {
  const SceneObject* flag = nullptr;
  const SceneObject* shipObject = nullptr;
  std::string problem;
  std::string character;  // told only when no tile is broken
  // One walk for every check: a world is a few thousand objects, and each visit costs a trip
  // to memory for the object and its components.
  ForEachObject(world, [&](const SceneObject& obj) {
    if (!problem.empty()) return;
    if (obj.CompareTag("Flag") && !flag) flag = &obj;
    if (obj.CompareTag("Ship") && !shipObject) shipObject = &obj;
    if (obj.GetComponent<Tile>() && !obj.GetComponent<Collider>()) {
      problem = PathOf(obj, world) + ": a tile without a collider can never be captured";
    }
    if (character.empty()) character = WalkerProblem(obj, world);
  });
  if (!problem.empty()) return problem;
  if (!character.empty()) return character;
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
