/*
 * Runs an action once after a delay, through a coroutine started on the given behaviour.
 */
#include "game/camera/behaviour_extension.h"

namespace game {

platform::TaskHandle BehaviourExtension::StartDelayed(platform::Behaviour& behaviour, platform::InlineFunction<void()> action,
                                                      float delay) {
  return behaviour.StartTask(WaitAndDo(delay, std::move(action)));
}

// The action is taken by value, so the coroutine's frame owns it during the wait.
platform::Task BehaviourExtension::WaitAndDo(float time, platform::InlineFunction<void()> action) {
  co_await platform::WaitSeconds(time);
  action();
}

}  // namespace game
