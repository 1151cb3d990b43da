/*
 * Copies a renderer by its colour and order, and visits both as fields, handing the visitor's
 * colour back to the material.
 */
#include "platform/render/renderer.h"

namespace platform {

Renderer::Renderer(const Renderer& other) : Component(other), sortingOrder_(other.sortingOrder_) {
  material_.SetColor(other.material_.color());
}

void Renderer::VisitFields(FieldVisitor& v) {
  Rgba color = material_.color();
  v.Field("color", color);
  material_.SetColor(color);
  v.Field("sortingOrder", sortingOrder_);
}

}  // namespace platform
