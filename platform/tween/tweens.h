#pragma once
/// Making tweens, in one line of game code each. Every function acts on the current engine's
/// `TweenRunner`, checks its arguments (a bad one throws std::invalid_argument naming the
/// call), and returns a handle that takes the options of tween.h.
///
/// Targets are held weakly: a tween whose target is destroyed ends silently (no callback),
/// inside a sequence too, where the rest of the sequence plays on. A tween reads its start
/// value when its motion begins (after any delay) and lands exactly on its end value. Move,
/// jump and look-at tweens work in world space, Local* ones in the parent's space; scale tweens
/// change the local scale.

#include "platform/core/transform.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_targets.h"

namespace platform {

/// How the generic tweens below reach a target's own property, as plain function pointers.
namespace tween_access {

/// A camera's field of view.
template <class T>
float FieldOfView(Object& o) {
  return static_cast<T&>(o).fieldOfView();
}
/// Sets a camera's field of view.
template <class T>
void SetFieldOfView(Object& o, float degrees) {
  static_cast<T&>(o).SetFieldOfView(degrees);
}

/// The target's own alpha, or its colour's.
template <class T>
float Alpha(Object& o) {
  if constexpr (AlphaTarget<T>) {
    return static_cast<T&>(o).alpha();
  } else {
    return static_cast<T&>(o).color().a;
  }
}
/// Sets the target's own alpha, or its colour's.
template <class T>
void SetAlpha(Object& o, float alpha) {
  T& t = static_cast<T&>(o);
  if constexpr (AlphaTarget<T>) {
    t.SetAlpha(alpha);
  } else {
    Rgba c = t.color();
    c.a = alpha;
    t.SetColor(c);
  }
}

/// The target's colour.
template <class T>
Rgba Color(Object& o) {
  return static_cast<T&>(o).color();
}
/// Sets the target's colour.
template <class T>
void SetColor(Object& o, const Rgba& c) {
  static_cast<T&>(o).SetColor(c);
}

}  // namespace tween_access

/// Makes tweens on the current engine's runner.
struct Tweens {
  /// The current engine's tween runner.
  static TweenRunner& runner();

  /// World position to `end`.
  static Tween Move(Transform& target, const Vec3& end, float duration);
  /// Local position to `end`.
  static Tween LocalMove(Transform& target, const Vec3& end, float duration);
  /// World position to `end` in `jumps` hops, each `height` above the straight path (world y).
  static Tween Jump(Transform& target, const Vec3& end, float height, int jumps, float duration);
  /// Local position to `end` in `jumps` hops, each `height` above the straight path (local y).
  static Tween LocalJump(Transform& target, const Vec3& end, float height, int jumps, float duration);
  /// Local scale to `end` on all three axes.
  static Tween Scale(Transform& target, float end, float duration);
  /// Local scale to `end`, axis by axis.
  static Tween Scale(Transform& target, const Vec3& end, float duration);
  /// World rotation to face `point` (forward at it, up towards `up`), as seen from where the
  /// target stands when the motion begins; with an axis constraint only that Euler angle turns.
  static Tween LookAt(Transform& target, const Vec3& point, float duration, AxisConstraint axis = AxisConstraint::None,
                      const Vec3& up = kUp);

  /// A camera's field of view to `end` degrees.
  template <FieldOfViewTarget T>
  static Tween FieldOfView(T& camera, float end, float duration) {
    return Make(runner().StartFloat("Tweens::FieldOfView", camera,
                                    FloatAccess{&tween_access::FieldOfView<T>, &tween_access::SetFieldOfView<T>}, end, duration));
  }
  /// Opacity to `end`: the target's own alpha, or else its colour's alpha channel.
  template <FadeTarget T>
  static Tween Fade(T& target, float end, float duration) {
    return Make(runner().StartFloat("Tweens::Fade", target, FloatAccess{&tween_access::Alpha<T>, &tween_access::SetAlpha<T>}, end,
                                    duration));
  }
  /// Colour to `end`, all four channels.
  template <ColorTarget T>
  static Tween Color(T& target, const Rgba& end, float duration) {
    return Make(runner().StartColor("Tweens::Color", target, ColorAccess{&tween_access::Color<T>, &tween_access::SetColor<T>},
                                    end, duration));
  }

  /// A float from `getter()` (read when the motion begins) to `end`, written through `setter`.
  /// The functions are only called while `target` lives, so they may capture a plain pointer to it.
  static Tween To(Object& target, TweenGetter getter, TweenSetter setter, float end, float duration);
  /// Like the form with a target, for a float that belongs to no scene object.
  static Tween To(TweenGetter getter, TweenSetter setter, float end, float duration);

  /// Runs `callback` after `delay` seconds of game time, or of real time if `ignoreTimeScale`.
  static Tween DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = false);
  /// An empty sequence to add tweens and callbacks to.
  static Sequence CreateSequence();

  /// Ends every tween of `target`, and every sequence holding a tween of it that has not yet
  /// ended. Unless `complete`, values stay where they are and nothing is called; with it, each
  /// jumps to its end and runs its callbacks. Returns how many tweens and sequences ended.
  static int Kill(const Object& target, bool complete = false);

  /// The ease of tweens made without one (OutQuad unless changed).
  static Ease defaultEase();
  /// Sets the ease of tweens made from now on.
  static void SetDefaultEase(Ease ease);
  /// The clock of tweens made without one (Frame unless changed).
  static UpdateMode defaultUpdateMode();
  /// Sets the clock of tweens made from now on (the game picks the physics step at start-up).
  static void SetDefaultUpdateMode(UpdateMode mode);

 private:
  static Tween Make(TweenId id) { return Tween(runner(), id); }
};

}  // namespace platform
