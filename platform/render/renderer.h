#pragma once
/// What the mesh and line renderers share: their material and their place in the drawing order.

#include "platform/core/component.h"
#include "platform/render/material.h"

namespace platform {

/// Base of the components that draw. Asset fields: "color" (the material's colour) and
/// "sortingOrder".
class Renderer : public Component {
 public:
  /// White, sorting order 0.
  Renderer() = default;
  /// A copy has its own material, of the same colour.
  Renderer(const Renderer& other);

  /// This renderer's own material.
  Material& material() { return material_; }
  const Material& material() const { return material_; }

  /// Order of drawing among overlays and see-through objects: those with a non-zero order or an
  /// alpha below 1 are drawn after the solid scene, lowest order first, far before near
  /// within one order; a higher order also wins where two surfaces lie in one plane.
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  /// The asset fields named above.
  void VisitFields(FieldVisitor& v) override;

 private:
  Material material_;
  int sortingOrder_ = 0;
};

}  // namespace platform
