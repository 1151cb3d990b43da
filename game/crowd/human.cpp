/*
 * Runs a character through the phases of a level, with GameManager::mode() choosing what Update
 * and OnTriggerEnter do. Init comes first, since it fetches the animator and agent that the other
 * methods use, or skip when absent. Run and Attack set a target through Chase, and Update keeps
 * sending the agent there. Contacts then convert a bystander, kill a member and an enemy together,
 * or start the kick; joining, kills and merges are reported through events.
 */
#include "game/crowd/human.h"

#include <cstdint>

#include "game/audio/game_audio.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/opponents/enemy_tower.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {

// Two crowd members never act on each other when they touch, nor two of the crew: only a crowd
// character and a bystander or an enemy do. Kept apart in the pair search, the piles of a fight
// cost it only their crowd-crew pairs.
enum ContactGroup : std::uint32_t { kNoGroup = 0, kCrowdGroup = 1, kCrewGroup = 2 };

}  // namespace

void Human::Awake() {
  nonPlayer_ = !player;
  SyncContactGroup();
}

// Set the flag here, not directly, or the collider keeps its old contact group.
void Human::IsPlayer(bool value) {
  player = value;
  SyncContactGroup();
}

void Human::IsEnemy(bool value) {
  enemy = value;
  SyncContactGroup();
}

void Human::SyncContactGroup() {
  auto* own = gameObject().GetComponent<platform::Collider>();
  if (!own) return;
  // Equal flags give no group: a bystander has both false. Player alone gives the crowd group,
  // enemy alone the crew group.
  own->SetContactGroup(player == enemy ? kNoGroup : (player ? kCrowdGroup : kCrewGroup));
}

void Human::Init() {
  platform::Transform& t = transform();
  animator = t.childCount() > 0 ? t.GetChild(0)->gameObject().GetComponent<platform::Animator>() : nullptr;
  agent = gameObject().GetComponent<platform::NavMeshAgent>();
  if (player) {
    ApplyColor(GameManager::PlayerColor());
  } else {
    nonPlayer_ = true;
    ApplyColor(GameManager::EnemyColor());
  }
  EnableAgent(false);
  initialPosition = t.position();
}

void Human::ApplyColor(platform::Rgba color) {
  if (skin) skin->material().SetColor(color);
}

void Human::EnableAgent(bool enable) {
  if (agent) agent->SetEnabled(enable);
}

void Human::MoveToDestination(platform::Vec3 position) {
  if (agent) agent->SetDestination(position);
}

void Human::SetRunning(bool running) {
  if (animator) animator->SetBool("Run", running);
}

void Human::Chase(platform::Transform& runTo) {
  SetRunning(true);
  target = &runTo;
  if (agent) {
    agent->SetDestination(runTo.position());
    agent->SetIsStopped(false);
  }
}

void Human::Run(platform::Transform& runTo) {
  // Only a converted bystander has both flags true; a character that started in the crowd still
  // runs.
  if (player && nonPlayer_) return;
  Chase(runTo);
}

void Human::Run() { SetRunning(true); }

void Human::Attack(platform::Transform& attackTarget) {
  if (agent) {
    agent->SetSpeed(5);
    agent->SetAcceleration(15);
  }
  Chase(attackTarget);
}

void Human::Merge(platform::Transform& mergeTarget) {
  // The agent is off so it cannot steer against the tween; the Ref covers a character destroyed
  // within the 0.3 s.
  EnableAgent(false);
  platform::Tweens::Move(transform(), mergeTarget.position(), 0.3f).OnComplete([self = platform::Ref<Human>(this)] {
    if (self) self->mergeEvent.Invoke(*self);
  });
}

void Human::Fly() {
  if (animator) animator->Play("Fly", 0, true);
}

void Human::PlayDance(std::string_view dance) {
  if (animator) animator->Play(dance, 0, true);
}

void Human::ChangeToPlayer() {
  SetRunning(false);
  ApplyColor(GameManager::PlayerColor());
  // Set before captureEvent, so listeners see a member and OnTriggerEnter ignores a second touch.
  IsPlayer(true);
  target = nullptr;
  if (agent) agent->SetIsStopped(true);
  captureEvent.Invoke(*this);
}

void Human::StopPlayer() {
  target = nullptr;
  if (animator) animator->SetBool("Run", false);
  if (agent && agent->isOnNavMesh()) agent->SetIsStopped(true);
}

void Human::GoToStartPosition() {
  if (agent) agent->SetIsStopped(false);
  SetRunning(false);
  if (agent) agent->SetDestination(initialPosition);
}

void Human::Update() {
  const platform::Transform* chased = target.Get();
  if (!chased || !agent) return;
  switch (GameManager::mode()) {
    case GameManager::Mode::CAPTURE:
      if (agent->isOnNavMesh()) agent->SetDestination(chased->position());
      break;
    case GameManager::Mode::ATTACK: agent->SetDestination(chased->position()); break;
    // No retargeting here: an earlier destination stands even if target is still set.
    case GameManager::Mode::MERGE:
    case GameManager::Mode::KICK: break;
  }
}

void Human::OnTriggerEnter(platform::Collider& other) {
  platform::SceneObject& obj = other.gameObject();
  switch (GameManager::mode()) {
    case GameManager::Mode::CAPTURE:
      // The bystander converts itself; the crowd member's own trigger call returns here because
      // player is true.
      if (!obj.CompareTag("Human") || player || !readyToJoin_) return;
      if (Human* touched = obj.GetComponent<Human>(); touched && touched->player) {
        ChangeToPlayer();
        touched->StopPlayer();
      }
      break;
    case GameManager::Mode::ATTACK:
      if (Human* touched = obj.GetComponent<Human>()) KillContact(*touched);
      break;
    case GameManager::Mode::MERGE: break;
    case GameManager::Mode::KICK: KickContact(obj); break;
  }
}

void Human::KillContact(Human& other) {
  // Only the member's side of a contact gets through: on the enemy's side, player is false. A
  // member that started in the crowd has nonPlayer_ false and never kills.
  if (!other.enemy || !player || hit || other.hit || !nonPlayer_) return;
  // Marking both keeps kills one for one: if 3 members touch 1 enemy, the first takes it and the
  // other two return above.
  hit = true;
  other.hit = true;
  if (ParticleObjectPool* fx = GameManager::FxPool()) {
    fx->Spawn(transform().position(), platform::Rgba8{255, 92, 0, 255}, platform::Rgba8{253, 199, 0, 255}, true, 0.4f);
    fx->Spawn(other.transform().position(), true, 0.4f);
  }
  // Listeners run before Destroy, since the crowd throws jewels from the killed member's position.
  other.enemyKillEvent.Invoke();
  playerKillEvent.Invoke(*this);
  platform::Engine& engine = gameObject().engine();
  engine.Destroy(gameObject());
  engine.Destroy(other.gameObject());
}

void Human::KickContact(platform::SceneObject& other) {
  if (other.CompareTag("BigEnemy") || other.CompareTag("EnemyTower")) GameAudio::Of().Kick();
  if (other.CompareTag("BigEnemy")) {
    platform::Log::Info("Kicking");
    if (animator) animator->Play("Kick", 0, true);
    if (auto* own = gameObject().GetComponent<platform::Collider>()) own->SetEnabled(false);
  }
  if (other.CompareTag("EnemyTower")) {
    // A tween still running would go on moving the character after it is parented to the tower.
    platform::Tweens::Kill(transform());
    transform().SetParent(&other.transform(), true);
    if (auto* tower = other.GetComponent<EnemyTower>()) tower->PushDown();
    if (Player* crowd = GameManager::Player()) crowd->EnableWind(false);
  }
}

}  // namespace game
