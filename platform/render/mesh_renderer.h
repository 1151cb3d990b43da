#pragma once
/// Draws its object's MeshFilter mesh in its own material.

#include "platform/core/object.h"
#include "platform/render/renderer.h"

namespace platform {

class MeshFilter;
class Transform;

/// Copies of one mesh are drawn together in one instanced call, whatever their colours.
/// Parts of a character (an object with an Animator above them) also cast a shadow on the
/// ground under the character's feet.
class MeshRenderer final : public ComponentOf<MeshRenderer, Renderer> {
 public:
  /// White, sorting order 0.
  MeshRenderer() = default;
  /// A copy finds its own filter and character.
  MeshRenderer(const MeshRenderer& other) : ComponentOf(other) {}

  /// The MeshFilter on the same object, or null.
  MeshFilter* filter() const;
  /// The character this renderer is a part of: the nearest object up its hierarchy with an
  /// Animator, found each time the renderer is enabled; null elsewhere in the scene.
  Transform* shadowAnchor() const { return anchor_.Get(); }

  /// Engine hooks: enabled renderers are known to the renderer.
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int slot_ = -1;  // index in RenderSystem's list while enabled
  mutable Ref<MeshFilter> filter_;
  Ref<Transform> anchor_;
};

}  // namespace platform
