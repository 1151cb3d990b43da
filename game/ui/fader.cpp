/*
 * Fades a canvas group's alpha with one frame task at a time: FadeIn and FadeOut each stop the
 * task held in fade_ before starting theirs. A fade starts from the current alpha, so reversing
 * one halfway causes no jump.
 */
#include "game/ui/fader.h"

#include <algorithm>

namespace game {

void Fader::Awake() { canvasGroup(); }

platform::CanvasGroup* Fader::canvasGroup() {
  if (!lookedUp_) {
    m_canvasGroup = gameObject().GetComponent<platform::CanvasGroup>();
    lookedUp_ = true;
  }
  return m_canvasGroup.Get();
}

void Fader::FadeIn() {
  StopTask(fade_);
  fade_ = StartTask(RunFadeIn());
}

void Fader::FadeOut() {
  StopTask(fade_);
  fade_ = StartTask(RunFadeOut());
}

void Fader::SetFlags(bool on) {
  if (platform::CanvasGroup* group = canvasGroup()) {
    group->SetInteractable(on);
    group->SetBlocksRaycasts(on);
  }
}

void Fader::Step(float startAlpha, float goal, float& elapsed) {
  elapsed += platform::Time::deltaTime();
  if (platform::CanvasGroup* group = canvasGroup()) {
    group->SetAlpha(startAlpha + (goal - startAlpha) * std::min(1.0f, elapsed / duration));
  }
}

float Fader::CurrentAlpha() {
  platform::CanvasGroup* group = canvasGroup();
  return group ? group->alpha() : 1.0f;
}

platform::Task Fader::RunFadeIn() {
  const float startAlpha = CurrentAlpha();
  for (float elapsed = 0; elapsed < duration;) {
    Step(startAlpha, 1, elapsed);
    co_await platform::EndOfFrame();
  }
  SetFlags(true);
}

platform::Task Fader::RunFadeOut() {
  const float startAlpha = CurrentAlpha();
  for (float elapsed = 0; elapsed < duration;) {
    Step(startAlpha, 0, elapsed);
    co_await platform::EndOfFrame();
  }
  SetFlags(false);
  gameObject().SetActive(false);
}

}  // namespace game
