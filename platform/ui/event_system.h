#pragma once
/// Pointer tests against the UI, and the button presses they drive.
///
/// Once a frame (Phase::Interface, after the frame tweens and the agents, and in paused frames
/// too: the pointer's edges are those sampled at the frame's start) a press over a button arms
/// it, and a release over the same button clicks it, when it is interactable at both moments.
/// A key press clicks the button most recently enabled with that key as its shortcut, if it
/// is interactable.

#include <vector>

#include "platform/core/engine.h"

namespace platform {

class Button;

/// One UI element under a screen point.
struct RaycastResult {
  Ref<SceneObject> gameObject;  // the object holding the graphic that was hit
  int layer = 0;                // its layer, as it was at the ray cast
  Vec2 screenPosition{0, 0};    // the point tested, in pixels
};

class EventSystem final : public EngineSystem {
 public:
  /// Made by `engine.System<EventSystem>()`, at the latest when the first button is enabled.
  explicit EventSystem(Engine& engine);

  /// The event system of the current engine.
  static EventSystem& current();

  /// Replaces `out` with the raycast targets under `screenPoint` (pixels, origin bottom-left),
  /// topmost first. Elements under a group that does not block ray casts are passed through;
  /// hidden ones (inactive, alpha-0 groups, disabled graphics) are not there to hit, and
  /// neither are world-space canvases.
  void RaycastAll(const Vec2& screenPoint, std::vector<RaycastResult>& out);
  /// Whether any UI element is under the pointer now.
  bool IsPointerOverUI();
  /// A button with a shortcut, as it is enabled.
  void AddShortcut(Button& button);

 private:
  void ProcessPointer();
  void ProcessKeys();
  Button* TopmostButton(const Vec2& screenPoint);

  Engine& engine_;
  Ref<Button> pressed_;
  std::vector<RaycastResult> hits_;     // scratch
  std::vector<Ref<Button>> shortcuts_;  // in the order last enabled
};

}  // namespace platform
