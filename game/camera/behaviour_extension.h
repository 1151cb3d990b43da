#pragma once
/// The game's delayed callback: an action run after a span of scaled time, as a frame task of
/// the behaviour it is started on (it stops with that behaviour).

#include "platform/core/component.h"
#include "platform/core/inline_function.h"

namespace game {

struct BehaviourExtension {
  /// Runs `action` after `delay` seconds of scaled time; the handle lets a caller stop it.
  static platform::TaskHandle StartDelayed(platform::Behaviour& behaviour, platform::InlineFunction<void()> action, float delay);

 private:
  static platform::Task WaitAndDo(float time, platform::InlineFunction<void()> action);
};

}  // namespace game
