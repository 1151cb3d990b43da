/*
 * Works out how much of the screen the Android keyboard covers. `GetKeyboardHeight` walks from the
 * activity to the player's view and keyboard dialog over the Java bridge and subtracts the visible
 * frame from the screen height; `GetRelativeKeyboardHeight` rescales that result to a rectangle's
 * units.
 */
#include "game/services/util.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/services/java_bridge.h"
#include "platform/ui/rect_transform.h"

namespace game {

using platform::JavaObject;
using platform::JavaPlayer;
using platform::JavaRef;

namespace {

constexpr int kDevelopmentKeyboardHeight = 915;

}  // namespace

int Util::GetKeyboardHeight(bool includeInput) {
  platform::JavaBridge* bridge = platform::PhoneBridge::Get();
  if (!bridge) return 0;
  platform::JavaBridge& java = *bridge;
  // Each reference is given back when its JavaRef goes: the rectangle before the class, on
  // every way out, a Java error included.
  const JavaRef playerClass(java, java.FindClass(JavaPlayer::kClass));
  // Each lookup runs only if the one it depends on gave an object, so a gap anywhere leads to the
  // single check below and the answer 0.
  const JavaRef activity(java, playerClass
                                   ? java.GetStaticObjectField(playerClass.get(), "currentActivity", "Landroid/app/Activity;")
                                   : JavaObject{});
  const JavaRef player(java, activity
                                 ? java.GetObjectField(activity.get(), JavaPlayer::kPlayerField, JavaPlayer::kPlayerSignature)
                                 : JavaObject{});
  const JavaRef view(java, player ? java.CallObjectMethod(player.get(), "getView", "()Landroid/view/View;") : JavaObject{});
  const JavaRef dialog(java,
                       player ? java.GetObjectField(player.get(), "mSoftInputDialog", "Landroid/app/Dialog;") : JavaObject{});
  if (!activity || !player || !view || !dialog) return 0;

  int decorHeight = 0;
  if (includeInput) {
    const JavaRef window(java, java.CallObjectMethod(dialog.get(), "getWindow", "()Landroid/view/Window;"));
    const JavaRef decorView(java,
                            window ? java.CallObjectMethod(window.get(), "getDecorView", "()Landroid/view/View;") : JavaObject{});
    if (window && decorView) decorHeight = java.CallIntMethod(decorView.get(), "getHeight", "()I");
  }

  const JavaRef rect(java, java.NewObject("android.graphics.Rect", "()V"));
  const JavaObject frameArgs[] = {rect.get()};
  // Android writes the visible area into the `Rect` passed in, so the height is read from it
  // afterwards.
  java.CallVoidMethod(view.get(), "getWindowVisibleDisplayFrame", "(Landroid/graphics/Rect;)V", frameArgs);
  // A 2000-pixel screen with 1200 visible and a 100-pixel input box gives 2000 + 100 - 1200 = 900.
  return platform::Screen::height() + decorHeight - java.CallIntMethod(rect.get(), "height", "()I");
}

int Util::GetRelativeKeyboardHeight(const platform::RectTransform& rectTransform, bool includeInput) {
  if (platform::Application::isDevelopmentBuild()) return kDevelopmentKeyboardHeight;
  const int keyboard = GetKeyboardHeight(includeInput);
  // Screen pixels per rectangle unit: a 2400-pixel screen over a 1200-unit rectangle gives 2, so a
  // 900-pixel keyboard becomes 450 units.
  const float ratio = static_cast<float>(platform::Screen::height()) / rectTransform.rect().height;
  if (!std::isfinite(ratio) || ratio <= 0) return 0;  // no screen or no rectangle to measure against
  return static_cast<int>(static_cast<float>(keyboard) / ratio);
}

void Util::RunningHaptic(float) {}

}  // namespace game
