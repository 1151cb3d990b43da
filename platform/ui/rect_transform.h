#pragma once
/// Where a UI element sits inside its parent's rectangle: anchors, pivot, offset and size.
///
/// The object's Transform stays the element's true position: the rect data only decides where
/// the transform goes when the layout changes. A move made through the transform (a tween,
/// `SetPosition`) is taken over as the new anchored position at the next layout pass, so game
/// code may move UI elements either way and read `transform().position()` as screen pixels.

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/ui/rect.h"

namespace platform {

class RectTransform final : public ComponentOf<RectTransform, Component> {
 public:
  /// Centred in its parent, 100×100.
  RectTransform() = default;
  /// Copies the rect data with the original's current anchored position.
  RectTransform(const RectTransform& other);

  /// Lower-left anchor as a fraction of the parent's rectangle (0..1 per axis); default centre.
  Vec2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(const Vec2& value);
  /// Upper-right anchor; equal to `anchorMin` for a fixed-size element, apart to stretch.
  Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(const Vec2& value);
  /// The point the element is placed, rotated and scaled about, as a fraction of its size.
  Vec2 pivot() const { return pivot_; }
  void SetPivot(const Vec2& value);
  /// Size beyond the anchors' span, in the parent's units (the whole size when the anchors meet).
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vec2& value);
  /// The pivot's offset from the anchor point (the anchors' span weighted by the pivot), in the
  /// parent's units.
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(const Vec2& value);

  /// The element's rectangle in its own units, the pivot at the origin.
  Rect rect() const;
  /// The rectangle it would have inside a parent rectangle `parentRect`.
  Rect RectIn(const Rect& parentRect) const;
  /// Screen-pixel corners of an overlay element: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec3 (&corners)[4]) const;

  /// Puts the transform where the rect data says, after taking over any move made through the
  /// transform since the last call. Cheap when nothing changed.
  void Sync();
  /// `Sync` when the parent's rectangle is already known (the UI walk passes it down); returns
  /// the element's own rectangle.
  Rect Sync(const Rect& parentRect);

  /// The rectangle `t`'s children lay out in: its root canvas's, its RectTransform's, or an
  /// empty one at the origin when it has neither.
  static Rect RectOf(const Transform& t);

  /// Engine hooks: waking places the transform. Asset fields: "anchorMin", "anchorMax",
  /// "pivot", "sizeDelta", "anchoredPosition" (which decides x and y over "position").
  void Awake() override { Sync(); }
  void VisitFields(FieldVisitor& v) override;

 private:
  // Sets one of the fields that shape the rectangle, keeping the element where it stands.
  void Resize(Vec2& field, const char* what, const Vec2& value);
  Vec2 AnchorPoint(const Rect& parentRect) const;
  // The anchored position as the transform stands now, before the next Sync writes it down.
  Vec2 CurrentAnchoredPosition(const Rect& parentRect) const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  Vec2 anchoredPosition_{0, 0};

  // Where the last Sync put the transform, to tell our own placement from someone else's move.
  bool placed_ = false;
  Vec2 placedAnchorPoint_{0, 0};
  Vec2 placedLocal_{0, 0};
  Ref<Transform> placedParent_;
};

}  // namespace platform
