// Reward widgets: badges that rise from a point in the world to the level label's height while
// fading, and jewel icons that fly to the coin counter. Widgets come from fixed pools; an empty
// pool means no widget this time, never a failure.

#include "game/ui/plus_one.h"
#include "game/ui/ui_manager.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"

namespace game {

using platform::Ref;
using platform::SceneObject;
using platform::Tweens;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kRaise = 0.3f;       // world units above the anchor the widget starts at
constexpr float kFlight = 3.5f;      // seconds of the move
constexpr float kFadeDelay = 0.1f;   // a badge rises at full alpha this long before fading
constexpr float kFadeLength = 0.7f;  // and is back in its pool at the fade's end

/// Hands `widget` back to `pool` if both are still there.
auto Returner(Ref<DefaultObjectPool> pool, Ref<SceneObject> widget) {
  return [pool, widget] {
    if (pool && widget) pool->Return(*widget);
  };
}

/// A widget from `pool`, its last flight's tweens stopped: a badge goes home at the end of its
/// fade while its rise still runs, and a second hand-out must not be steered by the first.
SceneObject* TakeWidget(DefaultObjectPool* pool) {
  SceneObject* widget = pool ? pool->Take() : nullptr;
  if (!widget) return nullptr;
  Tweens::Kill(widget->transform());
  Tweens::Kill(*widget);
  if (auto* group = widget->GetComponent<platform::CanvasGroup>()) Tweens::Kill(*group);
  return widget;
}

}  // namespace

bool UIManager::ScreenPointAbove(const Vec3& anchor, Vec2& out) {
  const platform::Camera* camera = platform::Camera::main();
  if (!camera) return false;
  out = Vec2(camera->WorldToScreenPoint(anchor + Vec3(0, kRaise, 0)));
  return true;
}

platform::Task UIManager::PlayPlusOneAnimation(platform::Transform& player, int rewardCoins, float) {
  return RunBadge(&player, Vec3(0), rewardCoins);
}

platform::Task UIManager::PlayPlusOneAnimation(Vec3 pos, int rewardCoins, float) { return RunBadge(nullptr, pos, rewardCoins); }

platform::Task UIManager::RunBadge(Ref<platform::Transform> follow, Vec3 anchor, int rewardCoins) {
  // A character's badge starts where the character stands as the task starts; it does not
  // follow it afterwards.
  if (follow) anchor = follow->position();
  Vec2 start;
  if (!ScreenPointAbove(anchor, start)) co_return;
  const Vec2 target(start.x, levelTxt ? levelTxt->transform().position().y : start.y);
  const Ref<DefaultObjectPool> pool = plusOnePool;

  co_await platform::WaitSeconds(0);

  SceneObject* widget = TakeWidget(pool.Get());
  if (!widget) co_return;
  widget->transform().SetPosition(Vec3(start, 0));
  if (auto* badge = widget->GetComponent<PlusOne>()) badge->ShowValue(rewardCoins);

  platform::Sequence flight = Tweens::CreateSequence();
  flight.Append(Tweens::Move(widget->transform(), Vec3(target, 0), kFlight).SetSnapping(false));
  if (auto* group = widget->GetComponent<platform::CanvasGroup>()) {
    flight.Join(Tweens::Fade(*group, 0, kFadeLength).SetDelay(kFadeDelay).OnComplete(Returner(pool, widget)));
  } else {
    // Nothing to fade: the badge still goes home when a fading one would.
    Tweens::DelayedCall(kFadeDelay + kFadeLength, Returner(pool, widget)).SetTarget(*widget);
  }
}

platform::Task UIManager::PlayJewelAnimation(Vec3 pos, int, float) {
  Vec2 start;
  if (!ScreenPointAbove(pos, start)) co_return;
  const Vec2 target = cashTarget ? Vec2(cashTarget->transform().position()) : start;
  const Ref<DefaultObjectPool> pool = jewelPool;

  co_await platform::WaitSeconds(0);

  SceneObject* widget = TakeWidget(pool.Get());
  if (!widget) co_return;
  widget->transform().SetPosition(Vec3(start, 0));
  Tweens::CreateSequence().Append(
      Tweens::Move(widget->transform(), Vec3(target, 0), kFlight).SetSnapping(false).OnComplete(Returner(pool, widget)));
}

}  // namespace game
