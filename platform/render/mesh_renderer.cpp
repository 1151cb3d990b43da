/*
 * Registers enabled mesh renderers with RenderSystem and finds the filter and the character each
 * belongs to.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/engine.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/render_system.h"

namespace platform {

MeshFilter* MeshRenderer::filter() const {
  // A null result is looked up again on the next call.
  if (!filter_) filter_ = gameObject().GetComponent<MeshFilter>();
  return filter_.Get();
}

void MeshRenderer::OnEnable() {
  anchor_.Reset();
  // Starts at the object itself, so its own Animator wins over a parent's.
  for (Transform* t = &transform(); t; t = t->parent()) {
    if (t->gameObject().GetComponent<Animator>()) {
      anchor_ = t;
      break;
    }
  }
  gameObject().engine().System<RenderSystem>().Add(*this);
}

void MeshRenderer::OnDisable() { gameObject().engine().System<RenderSystem>().Remove(*this); }

}  // namespace platform
