#pragma once
/// The root of a UI tree. On a screen-space overlay (the HUD) the canvas's rectangle is the
/// screen in reference units and its transform scales those units to pixels, so every
/// element's world position is in screen pixels (origin bottom-left, y up). A world-space
/// canvas stands in the scene where its object is (labels over tiles and crowds), is seen
/// through the main camera, and like all UI draws over the 3D view rather than into it.

#include "platform/core/component.h"
#include "platform/ui/rect.h"

namespace platform {

class SceneObject;

/// Where a canvas's elements live.
enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

/// The names asset files use for `CanvasRenderMode`, in value order.
inline constexpr const char* kCanvasRenderModeNames[] = {"ScreenSpaceOverlay", "WorldSpace"};

/// Screen pixels per canvas unit: `screen` matched to `reference` by width (`matchWidthOrHeight`
/// 0), by height (1), or in between, blended on a log scale so that halving one side and
/// doubling the other cancel out.
float CanvasScaleFactor(const Vec2& screen, const Vec2& reference, float matchWidthOrHeight);

/// Drawn after the 3D view, in hierarchy order: world-space canvases first, farthest first,
/// then overlays by sorting order. A canvas under another canvas is drawn as part of its
/// parent, as a plain element. Pointer tests see overlays only.
class Canvas final : public ComponentOf<Canvas, Component> {
 public:
  /// Default ScreenSpaceOverlay.
  CanvasRenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(CanvasRenderMode value);
  /// The screen size the layout is authored for, in pixels; default 1080×1920.
  Vec2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(const Vec2& value);
  /// 0 matches the reference width, 1 its height; default 0.5, which keeps a portrait layout
  /// within about a tenth of its authored width and height on phones from 9:16 to 9:20.
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  void SetMatchWidthOrHeight(float value);
  /// Canvases draw in ascending order (ties: the one enabled first draws first).
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int value) { sortingOrder_ = value; }

  /// Screen pixels per canvas unit of an overlay for the current screen size.
  float scaleFactor() const;
  /// An overlay's: the screen in canvas units, centred on the canvas's origin. A world-space
  /// canvas's: the RectTransform on its object (empty without one).
  Rect rect() const;
  /// Moves an overlay's transform to the screen's centre and scales it by `scaleFactor` (does
  /// nothing when it is there already, or on a world-space canvas).
  void FitScreen();

  /// The object's enabled canvas when none of its ancestors has one; otherwise null.
  static Canvas* RootOn(const SceneObject& obj);

  /// Engine hooks: values from asset files are checked on waking (AssetError naming the
  /// object); enabled canvases are known to the UI system. Asset fields: "renderMode",
  /// "referenceResolution", "matchWidthOrHeight", "sortingOrder".
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpaceOverlay;
  Vec2 referenceResolution_{1080, 1920};
  float matchWidthOrHeight_ = 0.5f;
  int sortingOrder_ = 0;
};

}  // namespace platform
