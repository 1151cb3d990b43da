#pragma once
/// Everything drawn over the 3D view: the four panels, one visible at a time, the HUD, the
/// flying reward widgets and the kick-power meter.

#include <string>
#include <vector>

#include "game/flow/default_object_pool.h"
#include "game/ui/base_screen.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace game {

class UIManager final : public platform::ComponentOf<UIManager> {
 public:
  using Screen = game::Screen;

  std::vector<platform::Ref<BaseScreen>> screens;  ///< found by Init, in hierarchy order
  platform::Ref<platform::Slider> slider;          ///< the level progress bar
  platform::Ref<platform::Text> levelTxt;          ///< its height is where reward badges rise to
  platform::Ref<platform::Text> coinsTxt;
  platform::Ref<platform::RectTransform> cashTarget;  ///< where collected jewels fly to
  platform::Ref<platform::Text> complimentTxt;
  platform::Ref<platform::Text> ruleTxt;
  platform::Ref<platform::Image> handIcon;
  platform::Ref<platform::Transform> handStart;
  platform::Ref<platform::Transform> handEnd;
  platform::Ref<platform::Text> swipeToTxt;
  platform::Ref<platform::Text> tapTapTxt;  ///< the pulsing prompt of the power phase
  platform::Ref<platform::Text> tutorialTxt;
  platform::Ref<platform::Text> levelCompleteTxt;
  platform::Ref<DefaultObjectPool> plusOnePool;  ///< badge widgets carrying a PlusOne
  platform::Ref<DefaultObjectPool> jewelPool;    ///< jewel icons
  platform::Ref<platform::Slider> tapTapSlider;  ///< the power meter, carrying a TapTapSlider

  // Screens.

  /// Collects and hides the panels that are active now, fills the two reward pools.
  void Init();
  /// Hides every visible panel at once and shows the one for `screen` (none: nothing shows).
  void SwitchScreen(Screen screen);
  BaseScreen* FindByScreen(Screen screen) const;
  /// The first visible panel; none between a hide and a show.
  BaseScreen* VisibleScreen() const;

  // HUD texts and elements.

  /// "LEVEL {0}".
  void SetLevel(int level);
  /// At least four digits, zero-filled ("0042").
  void RefreshCoins(float coins);
  /// Tweens the level bar to `value` over 0.3 s; an earlier tween runs on beside it.
  void UpdateProgress(float value);
  void EnableProgress(bool enable);
  /// Shows the praise for 1.5 s; overlapping calls each run their own show and hide.
  void SetCompliment(const std::string& compliment);
  void EnableRule(bool enable);
  void SetTutorialTxt(const std::string& msg);
  void EnableTutorialTxt(bool enable);
  void SetLevelCompleteTxt(const std::string& msg);
  void EnableHandCursor(bool enable);
  /// World positions (screen pixels for overlay elements); the origin when unset.
  platform::Vec3 HandIconPosition() const;
  platform::Vec3 HandStartPosition() const;
  platform::Vec3 HandEndPosition() const;
  platform::Vec3 LevelBarPosition() const;
  /// The jewel target as a world point: its screen pixels through the main camera, its own z
  /// as the depth. The origin without a target or a camera.
  platform::Vec3 JewelWorldPoint() const;

  // Pointer over the HUD.

  /// Whether the pointer is over an element on the "UI" layer.
  static bool IsPointerOverUIElement();
  static bool IsPointerOverUIElement(const std::vector<platform::RaycastResult>& eventSystemRaysastResults);
  /// The first element under the pointer on the "UI" layer; none when there is none.
  static platform::SceneObject* GetObjectOverUIElement();
  /// Everything the event system hits under the pointer, topmost first.
  static std::vector<platform::RaycastResult> GetEventSystemRaycastResults();

  // Reward widgets. Each builds a frame task for the caller to start on its own behaviour; the
  // start point is fixed when the task starts, the widget is taken one frame later.

  /// A badge for `rewardCoins` over `player`'s position, rising to the level label's height.
  platform::Task PlayPlusOneAnimation(platform::Transform& player, int rewardCoins, float coinsBefore);
  /// A badge for `rewardCoins` over the world point `pos`.
  platform::Task PlayPlusOneAnimation(platform::Vec3 pos, int rewardCoins, float coinsBefore);
  /// A jewel icon from the world point `pos` to the jewel target.
  platform::Task PlayJewelAnimation(platform::Vec3 pos, int rewardCoins, float coinsBefore);

  // Power meter.

  /// Shows or hides the meter, and with it the tap prompt.
  void EnableTapTapSlider(bool enable);
  /// Shows the prompt pulsing between its present scale and 2, or hides it at scale 1.3423.
  void EnableTapTapTxt(bool enable);
  /// Tweens the meter to `progress` over 0.3 s; colour and percentage change at once.
  void UpdateTapTapProgress(float progress);
  void SetTapTapTxt(const std::string& msg);
  void SetTapTxt(const std::string& msg);
  void EnableTapTxt(bool enable);

  void VisitFields(platform::FieldVisitor& v) override;

 private:
  /// `follow`'s position when set, else `anchor`, read as the task starts.
  platform::Task RunBadge(platform::Ref<platform::Transform> follow, platform::Vec3 anchor, int rewardCoins);
  /// The screen point (pixels, x and y) 0.3 units above `anchor`; false without a main camera.
  static bool ScreenPointAbove(const platform::Vec3& anchor, platform::Vec2& out);
};

}  // namespace game
