#pragma once
/// The top bar of the HUD laid out for the screen it is on: an opaque strip under the notch with
/// a square slot for the pause button at its left, the level label, the coin pill at its right
/// and the progress bar below them. The label only ever gets the room between the slot and the
/// pill, so the two never overlap whatever the level number, the aspect or the window size.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_transform.h"

namespace game {

/// The top bar's pieces in canvas units, from the canvas's bottom-left corner, y up.
struct TopBarRects {
  platform::Rect bar;
  platform::Rect pauseSlot;  ///< left free for the pause button
  platform::Rect level;
  platform::Rect coins;
  platform::Rect progress;
};

/// The top bar on a canvas of `canvasSize` units whose top `safeTop` units are hidden.
TopBarRects LayOutTopBar(platform::Vec2 canvasSize, float safeTop);
/// The top bar for the current screen on the canvas that holds `element`, so elements of other
/// canvases (the pause button) line up with it; none outside a canvas.
std::optional<TopBarRects> LayOutTopBarAround(const platform::Transform& element);
/// Puts `element` at `at`, in units of its canvas from the canvas's bottom-left corner.
void PlaceOnCanvas(platform::RectTransform& element, const platform::Rect& at);

/// Places the top bar's elements whenever the screen's size or safe area changes.
class HudLayout final : public platform::ComponentOf<HudLayout> {
 public:
  platform::Ref<platform::RectTransform> topBar;
  platform::Ref<platform::RectTransform> pauseSlot;
  platform::Ref<platform::RectTransform> level;
  platform::Ref<platform::RectTransform> coins;
  platform::Ref<platform::RectTransform> progress;

  /// Lays the bar out now for the current screen.
  void Apply();

  void Start() override { Apply(); }
  void LateUpdate() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  platform::ScreenState laidOutFor_{0, 0, -1};
};

class UIManager;

/// The screen rectangle (pixels from the bottom-left, y up) of every HUD element showing now, by
/// name: the top bar's pieces, then the manager's other elements. Lays the UI out first, so it
/// holds for the current screen even before a frame is drawn.
std::vector<std::pair<std::string, platform::Rect>> HudScreenRects(UIManager& ui);

}  // namespace game
