/*
 * Lets taps throw a ball and bring it back. `Start` readies the projectile; from then on
 * `bTargetReady` decides what a tap does, and after a throw `comeBack_` holds the timer that
 * returns the ball if no tap does so sooner.
 */
#include "game/sandbox/sandbox.h"

#include <string>

#include "game/flow/game_manager.h"
#include "game/services/fb_analytics.h"
#include "platform/input/input.h"

namespace game {

void Sandbox::Start() {
  GameManager::status(GameManager::Status::STARTED);
  if (projectile) {
    projectile->Init();
    projectile->SetNewTarget();
  }
  DrawingPhysics::onDrawFinish = [](std::vector<platform::Vec2> points) {
    if (FBAnalytics* fb = FBAnalytics::Instance()) fb->LogParameter("sandbox_stroke", std::to_string(points.size()));
  };
}

// The handler is static and would otherwise outlive this scene's host.
void Sandbox::OnDestroy() { DrawingPhysics::onDrawFinish = nullptr; }

void Sandbox::Update() {
  if (!projectile || !platform::Input::GetPointerDown() || (drawing && drawing->InArea(platform::Input::pointerPosition())))
    return;
  if (!projectile->bTargetReady()) {
    Recall();
    return;
  }
  projectile->Launch();
  if (!projectile->bTargetReady()) comeBack_ = StartTask(ComeBack());
}

void Sandbox::Recall() {
  // Ends a pending timed return, which would otherwise cut short the next throw.
  StopTask(comeBack_);
  projectile->ResetToInitialState();
  projectile->SetNewTarget();
}

platform::Task Sandbox::ComeBack() {
  co_await platform::WaitSeconds(resetDelay);
  if (projectile) Recall();
}

void Sandbox::VisitFields(platform::FieldVisitor& v) {
  v.Field("projectile", projectile);
  v.Field("drawing", drawing);
  v.Field("resetDelay", resetDelay);
}

}  // namespace game
