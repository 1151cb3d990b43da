#pragma once
/// The boss on the ship: kicked by the crowd's leader, it falls, goes limp and is flung back in
/// one hop whose length grows with the kick power; where it lands it sprays the final jewels.

#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/animator.h"
#include "platform/render/renderer.h"

namespace game {

class BigEnemy final : public platform::ComponentOf<BigEnemy> {
 public:
  platform::Ref<platform::Renderer> skin;
  platform::Ref<platform::RigidBody> rb;
  platform::Ref<platform::Animator> animator;
  platform::Ref<platform::Transform> head;
  bool hit = false;                                          ///< the first kick landed; the boss reacts once
  std::vector<platform::Ref<platform::Collider>> colliders;  ///< the ragdoll's bones

  /// The power charged for the kick, 0..1.
  float jumpForce() const { return jumpForce_; }
  void jumpForce(float value) { jumpForce_ = value; }

  /// Colours the boss and finds its body and its ragdoll's colliders.
  void Init();
  /// The kick: only a player-side character, only once.
  void OnTriggerEnter(platform::Collider& other) override;
  /// Launch velocity of a 45° throw from the boss to `targetPosition` (turns the boss to face it).
  platform::Vec3 CalculateVelocity(platform::Vec3 targetPosition);

  void VisitFields(platform::FieldVisitor& v) override {
    v.Field("skin", skin);
    v.Field("animator", animator);
    v.Field("head", head);
  }

 private:
  void TurnOnRagdoll();

  float jumpForce_ = 0;
};

}  // namespace game
