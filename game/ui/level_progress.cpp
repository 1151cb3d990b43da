/*
 * Turns the crowd's remaining z distance to the flag into a fraction that only rises, and sends it
 * to the UI until it reaches 1.
 */
#include "game/ui/level_progress.h"

#include <algorithm>

#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {
constexpr float kStep = 0.01f;
}  // namespace

void LevelProgress::Update() {
  const game::Player* crowd = GameManager::Player();
  UIManager* ui = GameManager::UI();
  if (!crowd || !ui || GameManager::status() != GameManager::Status::STARTED || shown_ >= 1) return;
  if (crowd->pirateShipReached) {
    shown_ = 1;
    ui->UpdateProgress(1);
    return;
  }
  if (!flag_) {
    platform::SceneObject* flag = gameObject().engine().FindWithTag("Flag");
    if (!flag) return;
    flag_ = &flag->transform();
    startDistance_ = flag_->position().z - crowd->transform().position().z;
  }
  if (startDistance_ <= 0) return;
  const float left = flag_->position().z - crowd->transform().position().z;
  const float done = std::clamp(1 - left / startDistance_, 0.0f, 1.0f);
  // With 200 units at the start, 150 left gives 1 - 150 / 200 = 0.25. Steps back are dropped too,
  // and a last gap under kStep is closed by pirateShipReached.
  if (done - shown_ < kStep) return;
  shown_ = done;
  ui->UpdateProgress(done);
}

}  // namespace game
