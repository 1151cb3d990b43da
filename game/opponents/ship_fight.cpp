// Keeping the ship's fight going until one side is gone. Nothing in the pairing re-aims a
// fighter whose opponent died, avoidance keeps a last pair stepping round each other, and a
// member left on a tile the mesh no longer joins to the deck can never be reached: each frame
// of the fight gives every fighter without an opponent the nearest one, lets pairs at close
// quarters stop avoiding each other, and a fight that has gone a while without a kill is
// settled by the rules: every fighter walks straight at its nearest opponent until they touch.

#include <algorithm>
#include <limits>

#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/opponents/big_enemy.h"
#include "game/opponents/enemy_tower.h"
#include "game/opponents/ship.h"

namespace game {

using platform::Vec3;

namespace {

constexpr double kStallSeconds = 3;     // a healthy fight kills more often than this
constexpr float kCloseQuarters = 1.5f;  // a pair this close walks into each other
constexpr float kStraightSpeed = 5;     // the attack speed of the fight's agents, units per second

bool Fighting(const Human* h) { return h && !h->hit && h->gameObject().activeInHierarchy(); }

Human* Nearest(const std::vector<Human*>& side, const Vec3& from) {
  Human* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (Human* h : side) {
    const Vec3 apart = h->transform().position() - from;
    const float d = glm::dot(apart, apart);
    if (d < bestDistance) {
      best = h;
      bestDistance = d;
    }
  }
  return best;
}

// Once both of a pair are this close, avoidance would only keep them from touching.
void CloseIn(Human& fighter, const std::vector<Human*>& opponents) {
  const platform::Transform* chased = fighter.target.Get();
  if (!chased || !fighter.agent) return;
  const Vec3 apart = chased->position() - fighter.transform().position();
  if (glm::dot(apart, apart) > kCloseQuarters * kCloseQuarters) return;
  Human* opponent = chased->gameObject().GetComponent<Human>();
  if (!opponent || std::find(opponents.begin(), opponents.end(), opponent) == opponents.end()) return;
  fighter.agent->SetObstacleAvoidance(false);
  if (opponent->agent) opponent->agent->SetObstacleAvoidance(false);
}

void WalkStraightAt(Human& fighter, const Human& opponent, float step) {
  fighter.EnableAgent(false);
  fighter.Run();
  platform::Transform& t = fighter.transform();
  const Vec3 from = t.position();
  const Vec3 apart = opponent.transform().position() - from;
  const float distance = glm::length(apart);
  if (distance < 1e-4f) return;
  t.SetPosition(from + apart * std::min(1.0f, step / distance));
  const Vec3 facing(apart.x, 0, apart.z);
  if (glm::length(facing) > 1e-4f) t.LookAt(t.position() + glm::normalize(facing));
}

}  // namespace

void Ship::Update() {
  if (!fighting_ || GameManager::mode() != GameManager::Mode::ATTACK) return;
  const Player* crowd = GameManager::Player();
  if (!crowd) return;
  members_.clear();
  for (const platform::Ref<Human>& m : crowd->playerCharacters) {
    if (Fighting(m.Get())) members_.push_back(m.Get());
  }
  crew_.clear();
  for (const platform::Ref<Human>& c : enemies) {
    if (Fighting(c.Get())) crew_.push_back(c.Get());
  }
  if (members_.empty() || crew_.empty()) return;

  if (!settledByRules_ && platform::Time::time() - lastKillAt_ > kStallSeconds) settledByRules_ = true;
  if (settledByRules_) {
    const float step = kStraightSpeed * platform::Time::deltaTime();
    for (Human* c : crew_) WalkStraightAt(*c, *Nearest(members_, c->transform().position()), step);
    for (Human* m : members_) WalkStraightAt(*m, *Nearest(crew_, m->transform().position()), step);
    return;
  }
  // A fighter whose opponent died has a null target: the nearest one left takes its place.
  for (Human* c : crew_) {
    if (!c->target) c->Run(Nearest(members_, c->transform().position())->transform());
  }
  for (Human* m : members_) {
    if (!m->target) m->Attack(Nearest(crew_, m->transform().position())->transform());
    CloseIn(*m, crew_);
  }
}

}  // namespace game
