#pragma once
/// Every character of a level: the crowd's leader, its members, the bystanders on board tiles and
/// the enemies. Two flags and one derived flag tell the roles apart.

#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/render/animator.h"
#include "platform/render/renderer.h"

namespace game {

class Human;
using HumanEvent = platform::Event<Human&>;

class Human final : public platform::ComponentOf<Human> {
 public:
  bool player = false;  ///< belongs to the crowd
  bool enemy = false;   ///< a crowd member kills it on contact
  platform::Ref<platform::Renderer> skin;
  platform::Ref<platform::Animator> animator;
  platform::Ref<platform::NavMeshAgent> agent;
  platform::Ref<platform::Transform> target;
  HumanEvent captureEvent;
  platform::Vec3 initialPosition{0, 0, 0};
  bool hit = false;
  platform::Event<> enemyKillEvent;
  HumanEvent playerKillEvent;
  HumanEvent mergeEvent;

  bool IsPlayer() const { return player; }
  void IsPlayer(bool value);
  bool IsEnemy() const { return enemy; }
  void IsEnemy(bool value);
  /// True for every character that did not start in the crowd; nothing clears it.
  bool NonPlayer() const { return nonPlayer_; }

  void Init();
  void ApplyColor(platform::Rgba color);
  void EnableAgent(bool enable);
  void SetTargt(platform::Transform* newTarget) { target = newTarget; }
  void MoveToDestination(platform::Vec3 position);
  /// Sends the character running at `runTo`; a crowd member ignores it.
  void Run(platform::Transform& runTo);
  /// Only the run animation.
  void Run();
  void Attack(platform::Transform& attackTarget);
  void Merge(platform::Transform& mergeTarget);
  void Fly();
  void PlayDance(std::string_view dance);
  void ChangeToPlayer();
  /// The crowd has registered this bystander's joining: from now on touching a crowd character
  /// converts it. A bystander nobody readied stays one, or it would be a member nobody counts.
  void ReadyToJoin() { readyToJoin_ = true; }
  void StopPlayer();
  void GoToStartPosition();

  void Awake() override;
  /// Keeps the agent on the moving target, by play mode.
  void Update() override;
  /// Joining the crowd, the kill contact and the kick, by play mode.
  void OnTriggerEnter(platform::Collider& other) override;
  void VisitFields(platform::FieldVisitor& v) override {
    v.Field("player", player);
    v.Field("enemy", enemy);
    v.Field("skin", skin);
  }

 private:
  void SetRunning(bool running);
  void Chase(platform::Transform& runTo);
  void KillContact(Human& other);
  void KickContact(platform::SceneObject& other);
  void SyncContactGroup();

  bool nonPlayer_ = true;
  bool readyToJoin_ = false;
};

}  // namespace game
