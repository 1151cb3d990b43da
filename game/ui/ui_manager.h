#pragma once
/// Everything drawn over the 3D view: the four panels, one visible at a time, and the HUD.

#include <string>
#include <vector>

#include "game/flow/default_object_pool.h"
#include "game/ui/base_screen.h"
#include "platform/core/engine.h"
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
  platform::Ref<platform::Text> levelTxt;
  platform::Ref<platform::Text> coinsTxt;
  platform::Ref<platform::RectTransform> cashTarget;
  platform::Ref<platform::Text> complimentTxt;
  platform::Ref<platform::Text> ruleTxt;
  platform::Ref<platform::Image> handIcon;
  platform::Ref<platform::Transform> handStart;
  platform::Ref<platform::Transform> handEnd;
  platform::Ref<platform::Text> swipeToTxt;
  platform::Ref<platform::Text> tapTapTxt;
  platform::Ref<platform::Text> tutorialTxt;
  platform::Ref<platform::Text> levelCompleteTxt;
  platform::Ref<DefaultObjectPool> plusOnePool;
  platform::Ref<DefaultObjectPool> jewelPool;
  platform::Ref<platform::Slider> tapTapSlider;

  /// Collects and hides the panels that are active now, fills the two reward pools.
  void Init();
  /// Hides every visible panel at once and shows the one for `screen`.
  void SwitchScreen(Screen screen);
  BaseScreen* FindByScreen(Screen screen) const;
  /// The first visible panel; none between a hide and a show.
  BaseScreen* VisibleScreen() const;
  /// "LEVEL {0}".
  void SetLevel(int level);
  /// At least four digits, zero-filled ("0042").
  void RefreshCoins(float coins);

  void VisitFields(platform::FieldVisitor& v) override;
};

}  // namespace game
