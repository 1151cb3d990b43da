/*
 * Watches the player's capture and tile counts while a level runs, and drives the UI manager's
 * hint and praise elements. Teaching ends at the first drag or when the ship is reached, and
 * reaching the ship also ends the counting.
 */
#include "game/ui/play_hints.h"

#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/ui/ui_manager.h"
#include "platform/input/input.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {
constexpr float kHintFade = 0.6f;  // seconds
}  // namespace

void PlayHints::VisitFields(platform::FieldVisitor& v) {
  v.Field("handSweep", handSweep);
  v.Field("dragDistance", dragDistance);
  v.Field("streak", streak);
  v.Field("compliments", compliments);
}

void PlayHints::Update() {
  const game::Player* crowd = GameManager::Player();
  if (!crowd || GameManager::status() != GameManager::Status::STARTED) return;
  // The first update of the run takes the counts as they stand, so captures made earlier earn no
  // praise.
  if (!started_) {
    started_ = true;
    lastCaptures_ = static_cast<long>(crowd->tileCaptureCount);
    lastTiles_ = crowd->tiles.size();
    if (GameManager::PlayerData().level == 0) StartTeaching();
  }
  if (teaching_) {
    // The press that started the level may still be held: only a move away from it is a drag.
    if (platform::Input::GetPointerDown() || !pressed_) pressPoint_ = platform::Input::pointerPosition();
    pressed_ = platform::Input::GetPointer();
    const bool dragged = pressed_ && glm::distance(platform::Input::pointerPosition(), pressPoint_) >= dragDistance;
    if (dragged || crowd->pirateShipReached) StopTeaching();
  }
  if (!crowd->pirateShipReached) CountCaptures();
}

void PlayHints::StartTeaching() {
  UIManager* ui = GameManager::UI();
  if (!ui) return;
  teaching_ = true;
  ui->EnableTutorialTxt(true);
  if (ui->handIcon && ui->handStart && ui->handEnd) {
    platform::Transform& hand = ui->handIcon->transform();
    hand.SetPosition(ui->HandStartPosition());
    ui->EnableHandCursor(true);
    platform::Tweens::Move(hand, ui->HandEndPosition(), handSweep).SetLoops(-1, platform::LoopType::Yoyo);
  }
}

void PlayHints::StopTeaching() {
  teaching_ = false;
  UIManager* ui = GameManager::UI();
  if (!ui) return;
  // The sweep loops without end, so it has to be killed; it would otherwise go on moving the
  // hidden hand.
  if (ui->handIcon) platform::Tweens::Kill(ui->handIcon->transform());
  ui->EnableHandCursor(false);
  if (ui->tutorialTxt) {
    // The fade may outlast the UI manager, so the callback holds a reference it can test, not the
    // raw pointer.
    const platform::Ref<UIManager> owner(ui);
    platform::Tweens::Fade(*ui->tutorialTxt, 0, kHintFade).OnComplete([owner] {
      if (owner) owner->EnableTutorialTxt(false);
    });
  }
}

void PlayHints::CountCaptures() {
  const game::Player& crowd = *GameManager::Player();
  const long captures = static_cast<long>(crowd.tileCaptureCount);
  // A smaller tile count breaks the streak before this frame's captures are added. With streak at
  // 3, the third and the sixth capture in a row each bring the next compliment; the guards below
  // keep zero out of both remainders.
  if (crowd.tiles.size() < lastTiles_) captureStreak_ = 0;
  for (; lastCaptures_ < captures; ++lastCaptures_) {
    captureStreak_ += 1;
    UIManager* ui = GameManager::UI();
    if (streak > 0 && captureStreak_ % streak == 0 && ui && !compliments.empty()) {
      ui->SetCompliment(compliments[nextCompliment_ % compliments.size()]);
      nextCompliment_ += 1;
    }
  }
  lastTiles_ = crowd.tiles.size();
}

}  // namespace game
