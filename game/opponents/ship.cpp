/*
 * Takes the ship's crew from hidden on deck to beaten. `Init` comes first: it fills `enemies` and,
 * in the same order, `crewSpots_`, which the later steps rely on. `SpawnEnemies` then reveals the
 * crew over time, and `Attack` cuts that short, brings up the rest, pairs the two sides and raises
 * `fighting_` for the per-frame upkeep in `Update`. Kill events come back through `OnEnemyKilled`,
 * which moves the counter, the border colour and the stall clock, sends the leader to the next
 * opponent, and after the last kill ends the fight and sends the crowd to the kick spot.
 */
#include "game/opponents/ship.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/audio/game_audio.h"
#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/opponents/big_enemy.h"
#include "game/opponents/enemy_tower.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"

namespace game {

using platform::Renderer;
using platform::Vec3;

void Ship::VisitFields(platform::FieldVisitor& v) {
  v.Field("enemiesRootTile", enemiesRootTile);
  v.Field("enemySpawner", enemySpawner);
  v.Field("enemyLandingSpot", enemyLandingSpot);
  v.Field("border", border);
  v.Field("arrow", arrow);
  v.Field("enemyCountTxt", enemyCountTxt);
  v.Field("enemyGenTimeDelay", enemyGenTimeDelay, platform::InRange(0, 600));
  v.Field("bigEnemy", bigEnemy);
  v.Field("kickSpot", kickSpot);
  v.Field("fightSpot", fightSpot);
  v.Field("tiles", tiles);
  v.Field("enemyTower", enemyTower);
}

platform::Transform* Ship::BigEnemy() const { return bigEnemy ? &bigEnemy->transform() : nullptr; }

void Ship::Init() {
  std::vector<Human*> crew;
  gameObject().GetComponentsInChildren<Human>(crew);
  for (Human* member : crew) {
    member->Init();
    member->IsEnemy(true);
    member->ApplyColor(GameManager::ShipEnemyColor());
    enemies.emplace_back(member);
    // Taken before the reveal moves anyone, and pushed together with `enemies`, so index i means
    // the same member in both lists.
    crewSpots_.push_back(member->transform().localPosition());
    if (auto* capsule = member->gameObject().GetComponent<platform::CapsuleCollider>()) capsule->SetEnabled(true);
    member->transform().SetLocalScale(Vec3(GameManager::EnemySize()));
    member->gameObject().SetActive(false);
  }

  platform::Log::Info("ship tiles: " + std::to_string(tiles.size()));
  for (const platform::Ref<platform::SceneObject>& tile : tiles) {
    // The border renderers sit under the first child of the tile's first child; a tile without
    // that nesting is passed over and keeps its colours.
    if (!tile || tile->transform().childCount() == 0) continue;
    platform::Transform& floor = *tile->transform().GetChild(0);
    if (floor.childCount() == 0) continue;
    std::vector<Renderer*> found;
    floor.GetChild(0)->gameObject().GetComponentsInChildren<Renderer>(found);
    for (Renderer* renderer : found) {
      renderer->material().SetColor(GameManager::ShipEnemyColor());
      borders.emplace_back(renderer);
    }
  }
  // Read after the tint, so the fade in `OnEnemyKilled` starts from the ship's enemy colour; with
  // no borders the field keeps its default.
  if (!borders.empty() && borders.front()) borderColor = borders.front()->material().color();
  if (bigEnemy) bigEnemy->Init();
  // The fight's lists are filled every frame of the fight; sized now for every character the
  // level holds (the board's, the pool's and the crew), so the fight never grows them.
  const std::size_t characters = gameObject().engine().FindObjectsOfType<Human>(true).size();
  members_.reserve(characters);
  crew_.reserve(characters);
}

void Ship::SpawnEnemies() { enemyCor = StartTask(SendEnemies()); }

void Ship::StopEnemiesSpawn() { StopTask(enemyCor); }

void Ship::RemoveBorder() {
  if (border) border->SetActive(false);
}

void Ship::UpdateEnemyCount(int count) {
  if (enemyCountTxt) enemyCountTxt->SetText(std::to_string(count));
}

platform::Task Ship::SendEnemies() {
  int revealed = 0;
  // The list may grow while the reveal waits, so it is walked by index.
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    Human* member = enemies[i].Get();
    if (!member) continue;
    const Vec3 spot = member->transform().localPosition();
    if (bigEnemy) member->transform().SetPosition(bigEnemy->transform().position());
    co_await platform::WaitSeconds(enemyGenTimeDelay);
    // The wait may outlast the member, so the list's reference is checked again before `member` is
    // used; one already on show is not revealed twice.
    if (!enemies[i] || member->gameObject().activeSelf()) continue;
    member->transform().SetLocalEulerAngles({0, 180, 0});
    member->gameObject().SetActive(true);
    platform::Tweens::LocalMove(member->transform(), spot, 0.3f);
    UpdateEnemyCount(++revealed);
  }
}

void Ship::RevealRest() {
  // Members added later by `SpawnAndJumpEnemy` have no entry in `crewSpots_`, hence the second
  // bound.
  for (std::size_t i = 0; i < enemies.size() && i < crewSpots_.size(); ++i) {
    Human* member = enemies[i].Get();
    if (!member || member->gameObject().activeSelf()) continue;
    platform::Tweens::Kill(member->transform());
    // A reveal stopped during its wait has left the member at the boss, so the saved spot is used,
    // not the current position.
    member->transform().SetLocalPosition(crewSpots_[i]);
    member->transform().SetLocalEulerAngles({0, 180, 0});
    member->gameObject().SetActive(true);
  }
}

void Ship::Attack(const std::vector<platform::Ref<Human>>& playerCharacters) {
  Player* crowd = GameManager::Player();
  GameManager* gm = GameManager::Instance.Get();
  if (!crowd || !gm || enemies.empty()) return;
  // A reveal cut short by the flag would leave crew that can never be reached: they come on
  // deck now, so the battle can always be won.
  StopEnemiesSpawn();
  RevealRest();
  UpdateEnemyCount(static_cast<int>(enemies.size()) - noOfEnemiesKilled);

  // The front one is the lowest on z, the first listed of equals (a stable sort's first, found
  // without the sort's buffer).
  Human* front = nullptr;
  for (const platform::Ref<Human>& member : enemies) {
    if (member && (!front || member->transform().position().z < front->transform().position().z)) front = member.Get();
  }

  const int members = static_cast<int>(playerCharacters.size());
  platform::Rng& rng = gameObject().engine().random();
  for (const platform::Ref<Human>& ref : enemies) {
    Human* member = ref.Get();
    if (!member) continue;
    // The listener holds a `Ref`, so a kill reported after the ship is gone does nothing.
    member->enemyKillEvent.AddListener([self = platform::Ref<Ship>(this)] {
      if (self) self->OnEnemyKilled();
    });
    member->EnableAgent(true);
    gm->PlaceOnNavMesh(*member);
    if (members == 0) continue;
    // The exclusive upper bound leaves the last listed crowd member out of the draw, on purpose.
    const int index = rng.Range(0, members - 1);
    if (const platform::Ref<Human>& chased = playerCharacters[static_cast<std::size_t>(index)]) {
      member->Run(chased->transform());
    }
  }
  Human* leader = crowd->playerCharacter.Get();
  // Comes after the loop, which may already have sent the front member at a random target, so that
  // this order is the last one it gets.
  if (front && leader) front->Attack(leader->transform());
  if (leader) {
    leader->EnableAgent(true);
    gm->PlaceOnNavMesh(*leader);
    if (front) leader->Attack(front->transform());
    for (const platform::Ref<Human>& member : playerCharacters) {
      if (!member) continue;
      member->EnableAgent(true);
      // The crowd is aimed at its own leader, not at the crew, so it goes where the leader goes.
      member->Attack(leader->transform());
    }
  }
  fighting_ = true;
  // The stall clock starts here; left at 0, the first `Update` could take the whole game time so
  // far for a pause without kills and settle the fight at once.
  lastKillAt_ = platform::Time::time();
}

void Ship::OnEnemyKilled() {
  noOfEnemiesKilled += 1;
  lastKillAt_ = platform::Time::time();
  const int crew = static_cast<int>(enemies.size());
  if (platform::Trace::Enabled()) platform::Trace::Event("enemy_killed", {{"killed", noOfEnemiesKilled}, {"crew", crew}});
  GameAudio::Of().EnemyKilled();
  UpdateEnemyCount(crew - noOfEnemiesKilled);
  // The killed stay in `enemies`, so the divisor is the whole crew: 3 killed of 12 gives t = 0.25,
  // a quarter of the way to the crowd's colour.
  const float t = std::clamp(static_cast<float>(noOfEnemiesKilled) / static_cast<float>(crew), 0.0f, 1.0f);
  const platform::Rgba goal = GameManager::PlayerBorderColor();
  // std::lerp lands exactly on the goal at t = 1, so the beaten ship's borders match the crowd's.
  const platform::Rgba color{std::lerp(borderColor.r, goal.r, t), std::lerp(borderColor.g, goal.g, t),
                             std::lerp(borderColor.b, goal.b, t), std::lerp(borderColor.a, goal.a, t)};
  for (const platform::Ref<Renderer>& renderer : borders) {
    if (renderer) renderer->material().SetColor(color);
  }
  if (noOfEnemiesKilled < crew) {
    SendLeaderOn();
    return;
  }
  // Cleared first, so `Update` no longer re-pairs anyone once the crowd is stopped and sent to the
  // kick spot.
  fighting_ = false;
  if (arrow) arrow->SetActive(false);
  if (Player* crowd = GameManager::Player()) {
    crowd->StopAllPlayers();
    if (kickSpot) crowd->MoveToJumpPosition(kickSpot->position());
  }
}

void Ship::SendLeaderOn() {
  const Player* crowd = GameManager::Player();
  Human* leader = crowd ? crowd->playerCharacter.Get() : nullptr;
  if (!leader) return;
  const Vec3 from = leader->transform().position();
  Human* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const platform::Ref<Human>& ref : enemies) {
    Human* member = ref.Get();
    // Members already hit or inactive are passed over, since the dead stay in the list.
    if (!member || member->hit || !member->gameObject().activeInHierarchy()) continue;
    const Vec3 apart = member->transform().position() - from;
    const float d = glm::dot(apart, apart);
    if (d < best) {
      best = d;
      nearest = member;
    }
  }
  if (nearest) leader->Attack(nearest->transform());
}

void Ship::StopAllEnemies() {
  for (const platform::Ref<Human>& member : enemies) {
    if (member) member->StopPlayer();
  }
}

Vec3 Ship::RandomPointOnNavMesh() {
  if (GameManager* gm = GameManager::Instance.Get()) gm->UpdateNavMesh();
  const Vec3 around = enemyLandingSpot ? enemyLandingSpot->position() : transform().position();
  // The draw lies within 2 units of the landing spot, or of the ship itself when no spot is set.
  const Vec3 sample = around + gameObject().engine().random().InsideUnitSphere() * 2.0f;
  if (const std::optional<Vec3> point = platform::NavMesh::SamplePosition(sample, 20)) return *point;
  platform::Log::Info("Not placed on navmesh");
  // A failed search gives the world origin, with the log line as the only sign.
  return Vec3(0);
}

platform::Task Ship::SpawnJumpEnemies() {
  // Each wave takes 1 + 0.2 + 0.2 = 1.4 s, so the five waves bring up to 15 enemies in about 7 s.
  for (int wave = 0; wave < 5; ++wave) {
    co_await platform::WaitSeconds(1);
    SpawnAndJumpEnemy();
    co_await platform::WaitSeconds(0.2);
    SpawnAndJumpEnemy();
    co_await platform::WaitSeconds(0.2);
    SpawnAndJumpEnemy();
  }
}

void Ship::SpawnAndJumpEnemy() {
  GameManager* gm = GameManager::Instance.Get();
  platform::SceneObject* obj = gm ? gm->GetHuman() : nullptr;
  Human* human = obj ? obj->GetComponent<Human>() : nullptr;
  if (!human) return;
  obj->transform().SetParent(&transform(), true);
  if (enemySpawner) obj->transform().SetPosition(enemySpawner->position());
  obj->transform().SetLocalScale(Vec3(1.2f));
  obj->SetActive(true);
  // The tween works in the ship's local space, so the world point is converted, after the object
  // was parented to the ship.
  const Vec3 landing = transform().InverseTransformPoint(RandomPointOnNavMesh());
  human->Init();
  human->ApplyColor(GameManager::ShipEnemyColor());
  // The agent is off during the jump so that it does not steer against the tween.
  human->EnableAgent(false);
  human->IsEnemy(true);
  platform::Tweens::LocalJump(obj->transform(), landing, 3, 1, 1.2f);
  enemies.emplace_back(human);
  UpdateEnemyCount(static_cast<int>(enemies.size()));
}

}  // namespace game
