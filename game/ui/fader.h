#pragma once
/// Fades its object's canvas group in and out as frame tasks.

#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"

namespace game {

class Fader : public platform::Behaviour {
 public:
  float duration = 0.5f;  ///< seconds of scaled game time

  /// Shows the group from its current alpha up to 1, then lets it take the pointer.
  void FadeIn();
  /// Fades the group to 0, then stops it taking the pointer and deactivates the object.
  void FadeOut();

  void Awake() override;

 protected:
  /// The canvas group beside this component. A panel may be shown by the game manager's
  /// start-up before the panel itself has woken, so the look-up also happens on first use.
  platform::CanvasGroup* canvasGroup();

  platform::Ref<platform::CanvasGroup> m_canvasGroup;

 private:
  platform::Task RunFadeIn();
  platform::Task RunFadeOut();
  void Step(float startAlpha, float goal, float& elapsed);
  float CurrentAlpha();
  void SetFlags(bool on);

  bool lookedUp_ = false;
  platform::TaskHandle fade_;
};

}  // namespace game
