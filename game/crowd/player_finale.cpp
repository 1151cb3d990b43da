// The crowd's end of a won fight: the leader walks to the kick spot, the members merge into it,
// the taps charge the kick, the leader jumps; and its dance when the level is won.

#include "game/camera/racer_camera.h"
#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/opponents/big_enemy.h"
#include "game/opponents/enemy_tower.h"
#include "game/opponents/ship.h"
#include "game/ui/ui_manager.h"
#include "platform/tween/tweens.h"

namespace game {

using platform::Vec3;

// The leader is stopped separately through playerCharacter, and empty references in the list are
// passed over.
void Player::StopAllPlayers() {
  for (const platform::Ref<Human>& member : playerCharacters) {
    if (member) member->StopPlayer();
  }
  if (playerCharacter) playerCharacter->StopPlayer();
}

// Starts a 0.3 second move and returns at once. The merge is started from the callback at its end,
// so the members converge on a leader that has already stopped at the spot.
void Player::MoveToJumpPosition(Vec3 target) {
  Human* leader = playerCharacter.Get();
  if (!leader) return;
  platform::Transform& t = leader->transform();
  const Vec3 towards = target - t.position();
  // A leader already on the target gives a zero vector, which cannot be normalised, so it keeps
  // the way it faces.
  if (glm::length(towards) > 0) t.LookAt(t.position() + glm::normalize(towards));
  leader->Run();
  const platform::Ref<Player> self(this);
  platform::Tweens::CreateSequence().Append(platform::Tweens::Move(t, target, 0.3f)).AppendCallback([self] {
    if (!self || !self->playerCharacter) return;
    self->playerCharacter->StopPlayer();
    self->StartTask(self->MergeNonPlayers());
  });
}

// A task that sends the members to the leader one after another. It does not wait for them to
// arrive: each arrival is reported through mergeEvent to OnMerge, which does the counting.
platform::Task Player::MergeNonPlayers() {
  if (crown) crown->SetActive(true);
  if (arrow) arrow->gameObject().SetActive(false);
  GameManager::mode(GameManager::Mode::MERGE);
  Human* leader = playerCharacter.Get();
  if (leader && leader->agent) leader->agent->SetObstacleAvoidance(false);
  // Walked by index: a member killed meanwhile leaves the list shorter.
  for (std::size_t i = 0; i < playerCharacters.size(); ++i) {
    Human* member = playerCharacters[i].Get();
    if (!member) continue;
    // Subscribed before Merge is called, so that even an immediate arrival is counted.
    member->mergeEvent.AddListener([self = platform::Ref<Player>(this)](Human& merged) {
      if (self) self->OnMerge(merged);
    });
    co_await platform::WaitSeconds(platform::Time::deltaTime() * 0.5);
    // Other code can run during the wait, so the index, the slot and the leader are tested again.
    if (playerCharacters.size() <= i || !playerCharacters[i] || !playerCharacter) continue;
    member->Merge(playerCharacter->transform());
  }
}

// Counts one arrival. The merged member is only deactivated, not taken out of playerCharacters, so
// the list's size remains the total that mergeCount has to reach.
void Player::OnMerge(Human& human) {
  Human* leader = playerCharacter.Get();
  if (!leader) return;
  mergeCount += 1;
  UIManager* ui = GameManager::UI();
  if (ui && static_cast<long>(mergeCount) % 5 == 0) {
    StartTask(ui->PlayPlusOneAnimation(leader->transform().position() + Vec3(1, 0, 0), 1, 0));
  }
  // Arrivals can come faster than 0.3 seconds apart; the earlier scale tween is ended so that two
  // do not pull at the same scale.
  platform::Tweens::Kill(leader->transform());
  const float members = static_cast<float>(playerCharacters.size());
  // Grows with the share merged: with 20 members the fifth arrival aims at 2 + 50 / 20 = 4.5 and
  // the last at 12.
  platform::Tweens::Scale(leader->transform(), Vec3(2 + 10 * mergeCount / members), 0.3f);
  human.gameObject().SetActive(false);
  if (mergeCount < members) return;

  // From here on Update calls Accelerate in each frame, so taps begin to charge the kick.
  GameManager::mode(GameManager::Mode::KICK);
  if (ui) ui->EnableTapTapSlider(true);
  RacerCamera* rig = GameManager::RacerCamera();
  if (rig) rig->SwitchTarget(leader->transform(), 0);
  EnableWind(true);
  if (rig) {
    // The wait in JumpAndKick begins when the rig calls back, not when the last member arrives.
    rig->SwitchCamera(RacerCamera::CameraType::JUMP, true, 0.5f, [self = platform::Ref<Player>(this)] {
      if (self) self->StartTask(self->JumpAndKick());
    });
  }
}

// Waits out the tapping time before reading the charge, then gives the same value to the boss and
// to the tower, skipping whichever is absent.
platform::Task Player::JumpAndKick() {
  co_await platform::WaitSeconds(GameManager::TapTapDuration());
  Ship* ship = GameManager::Ship();
  platform::Transform* boss = ship ? ship->BigEnemy() : nullptr;
  if (BigEnemy* target = boss ? boss->gameObject().GetComponent<BigEnemy>() : nullptr) target->jumpForce(acceleration());
  if (UIManager* ui = GameManager::UI()) ui->EnableTapTapSlider(false);
  if (EnemyTower* tower = ship ? ship->EnemyTower() : nullptr) tower->jumpForce(acceleration());
  Human* leader = playerCharacter.Get();
  if (!leader) co_return;
  // The agent is switched off first, as it would otherwise compete with the jump tween for the
  // leader's position.
  leader->EnableAgent(false);
  if (fightSpot) {
    platform::Tweens::Jump(leader->transform(), fightSpot->position(), 3, 1, 1).SetEase(platform::Ease::Flash);
  }
  leader->Fly();
}

void Player::EnableWind(bool enable) {
  if (!windFx) return;
  if (enable) {
    windFx->Play();
  } else {
    windFx->Stop();
  }
}

void Player::PlayDance() {
  Human* leader = playerCharacter.Get();
  if (!leader) return;
  platform::Transform& t = leader->transform();
  // A leader that rode the tower down comes back to the crowd where it stands, so it dances on
  // the deck at the crowd's height like one that kicked the boss.
  if (t.parent() != &transform()) t.SetParent(&transform(), true);
  // Read after the change of parent, so x and z are relative to the crowd.
  const Vec3 p = t.localPosition();
  t.SetLocalPosition({p.x, 0.9f, p.z});
  t.SetLocalEulerAngles({0, -30, 0});
  // Even levels get the first dance and odd ones the second: level 4 is "Samba", level 7 is
  // "HipHop".
  leader->PlayDance(GameManager::PlayerData().level % 2 == 0 ? "Samba" : "HipHop");
}

}  // namespace game
