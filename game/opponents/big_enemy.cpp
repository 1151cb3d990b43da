/*
 * Plays out the boss's defeat from a single trigger contact. The contact sets a flag that blocks
 * later ones and schedules two timed steps: at 0.4 seconds the fall animation and the camera
 * change, at 1.35 seconds the limp flight, with jewels thrown when it ends. Init must have run
 * before the contact, or there are no colliders to make limp.
 */
#include "game/opponents/big_enemy.h"

#include <algorithm>
#include <cmath>

#include "game/audio/game_audio.h"
#include "game/camera/racer_camera.h"
#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/ui/ui_manager.h"
#include "platform/physics/physics.h"
#include "platform/tween/tweens.h"

namespace game {

using platform::Vec3;

// The ragdoll is searched for under the animator's object, so without an animator the list stays
// empty and TurnOnRagdoll has nothing to do.
void BigEnemy::Init() {
  if (skin) skin->material().SetColor(GameManager::ShipEnemyColor());
  rb = gameObject().GetComponent<platform::RigidBody>();
  colliders.clear();
  if (animator) {
    std::vector<platform::Collider*> found;
    animator->gameObject().GetComponentsInChildren<platform::Collider>(found);
    colliders.assign(found.begin(), found.end());
  }
}

// Bones start from zero velocity, and the animator is switched off so that it stops posing them
// over the physics.
void BigEnemy::TurnOnRagdoll() {
  for (const platform::Ref<platform::Collider>& collider : colliders) {
    if (!collider) continue;
    if (platform::RigidBody* bone = collider->attachedRigidBody()) bone->SetVelocity(Vec3(0));
    if (animator) animator->SetEnabled(false);
  }
}

void BigEnemy::OnTriggerEnter(platform::Collider& other) {
  if (hit || !other.gameObject().CompareTag("Human")) return;
  const Human* kicker = other.gameObject().GetComponent<Human>();
  if (!kicker || !kicker->IsPlayer()) return;
  // Set only after both tests pass, so a touch by anything else does not use up the one reaction.
  hit = true;

  // The floor keeps a weak kick visible: a power of 0 still gives 0.25 * 11 = 2.75 units, while
  // full power gives 11.
  const float k = std::max(jumpForce_, 0.25f) * 11.0f;
  const Vec3 end = transform().localPosition() - glm::normalize(transform().forward()) * k;
  // Both callbacks run later, when the boss may be gone, so they hold a Ref and test it first.
  const platform::Ref<BigEnemy> self(this);
  platform::Tweens::LocalJump(transform(), end, 1, 1, 2)
      .SetDelay(1.35f)
      .OnStart([self] {
        if (!self) return;
        self->TurnOnRagdoll();
        GameAudio::Of().BossFlying();
        if (Player* crowd = GameManager::Player()) crowd->EnableWind(false);
        if (UIManager* ui = GameManager::UI()) ui->UpdateProgress(1);
      })
      .OnComplete([self] {
        if (self) GameManager::ThrowJewels(5, self->transform().position());
      });

  platform::Tweens::DelayedCall(
      0.4f,
      [self] {
        if (!self) return;
        if (self->animator) self->animator->Play("Fall", 0, true);
        if (UIManager* ui = GameManager::UI()) ui->EnableTapTapSlider(false);
        if (RacerCamera* rig = GameManager::RacerCamera()) {
          rig->SwitchTarget(self->transform(), 1);
          rig->lockYPosition = true;
          rig->SwitchCamera(RacerCamera::CameraType::FLY, true, 0.5f, nullptr);
        }
      },
      true);
}

Vec3 BigEnemy::CalculateVelocity(Vec3 targetPosition) {
  platform::Transform& t = transform();
  const Vec3 from{t.position().x, 0, t.position().z};
  const Vec3 to{targetPosition.x, 0, targetPosition.z};
  t.LookAt(to);
  const float range = glm::distance(from, to);
  const float g = platform::Physics::gravity().y;
  const float height = targetPosition.y - t.position().y;
  // With gravity -9.81, a range of 10 and equal heights this is sqrt(-981 / -20), about 7.0 both
  // up and forward. A target at least as high as it is far gives a result that is not finite,
  // which callers must check.
  const float v = std::sqrt(g * range * range / (2 * (height - range)));
  return t.TransformDirection({0, v, v});
}

}  // namespace game
