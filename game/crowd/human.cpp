#include "game/crowd/human.h"

#include "game/flow/game_manager.h"
#include "platform/tween/tweens.h"

namespace game {

void Human::Awake() { nonPlayer_ = !player; }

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
  EnableAgent(false);
  platform::Tweens::Move(transform(), mergeTarget.position(), 0.3f)
      .OnComplete([self = platform::Ref<Human>(this)] {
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
  player = true;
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

}  // namespace game
