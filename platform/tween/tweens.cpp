/*
 * Turns game-level calls into start calls on the current engine's TweenRunner and wraps the ids
 * that come back in handles. Nothing is kept here: the runner is looked up on each call, so the
 * tweens and the default settings belong to whichever engine is current at that moment.
 */
#include "platform/tween/tweens.h"

namespace platform {

// Make looks the runner up again after the tween has started, so the current engine must stay the
// same between the two; otherwise the handle would pair an id with another engine's runner.
TweenRunner& Tweens::runner() { return Engine::Current().System<TweenRunner>(); }

Tween Tweens::Move(Transform& target, const Vec3& end, float duration) {
  return Make(runner().StartVector("Tweens::Move", target, TransformChannel::Position, end, duration));
}

Tween Tweens::LocalMove(Transform& target, const Vec3& end, float duration) {
  return Make(runner().StartVector("Tweens::LocalMove", target, TransformChannel::LocalPosition, end, duration));
}

// With 2 jumps, a progress of 0.25 is half a hop and adds 4 × height × 0.5 × 0.5, the full height;
// at 0.5 the target is back on the straight path.
Tween Tweens::Jump(Transform& target, const Vec3& end, float height, int jumps, float duration) {
  return Make(runner().StartJump("Tweens::Jump", target, TransformChannel::Position, end, height, jumps, duration));
}

Tween Tweens::LocalJump(Transform& target, const Vec3& end, float height, int jumps, float duration) {
  return Make(runner().StartJump("Tweens::LocalJump", target, TransformChannel::LocalPosition, end, height, jumps, duration));
}

Tween Tweens::Scale(Transform& target, float end, float duration) {
  return Make(runner().StartVector("Tweens::Scale", target, TransformChannel::LocalScale, Vec3(end), duration));
}

Tween Tweens::Scale(Transform& target, const Vec3& end, float duration) {
  return Make(runner().StartVector("Tweens::Scale", target, TransformChannel::LocalScale, end, duration));
}

Tween Tweens::LookAt(Transform& target, const Vec3& point, float duration, AxisConstraint axis, const Vec3& up) {
  return Make(runner().StartLookAt("Tweens::LookAt", target, point, duration, axis, up));
}

Tween Tweens::To(Object& target, TweenGetter getter, TweenSetter setter, float end, float duration) {
  return Make(runner().StartFloat("Tweens::To", std::move(getter), std::move(setter), end, duration, &target));
}

// With no target to watch, whatever the two functions capture must outlive the tween, or the tween
// must be killed first.
Tween Tweens::To(TweenGetter getter, TweenSetter setter, float end, float duration) {
  return Make(runner().StartFloat("Tweens::To", std::move(getter), std::move(setter), end, duration, nullptr));
}

Tween Tweens::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
  return Make(runner().StartCall(delay, std::move(callback), ignoreTimeScale));
}

Sequence Tweens::CreateSequence() {
  TweenRunner& r = runner();
  return Sequence(r, r.CreateSequence());
}

int Tweens::Kill(const Object& target, bool complete) { return runner().Kill(target, complete); }

Ease Tweens::defaultEase() { return runner().settings().defaultEase; }
void Tweens::SetDefaultEase(Ease ease) { runner().settings().defaultEase = ease; }
UpdateMode Tweens::defaultUpdateMode() { return runner().settings().defaultUpdateMode; }
void Tweens::SetDefaultUpdateMode(UpdateMode mode) { runner().settings().defaultUpdateMode = mode; }

}  // namespace platform
