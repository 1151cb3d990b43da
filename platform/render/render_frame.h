#pragma once
/// One frame as the render device draws it: the view, the light, and the scene sorted into
/// instanced batches. Built by RenderSystem on the CPU, so what is drawn can be checked without GL.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"

namespace platform {

struct UiDrawList;

/// One copy of a mesh: where it is and its colour.
struct InstanceData {
  Mat4 model;
  Rgba color;
};

/// One corner of a line's ribbon, in world space.
struct LineVertex {
  Vec3 position;
  Rgba color;
};

/// One draw call.
struct DrawBatch {
  enum class Kind : std::uint8_t { Mesh, Lines };
  Kind kind = Kind::Mesh;
  std::uint32_t mesh = 0;   ///< Mesh: index into RenderFrame::meshes
  std::uint32_t first = 0;  ///< Mesh: first of RenderFrame::instances; Lines: first of lineIndices
  std::uint32_t count = 0;  ///< instances, or line indices
  bool blend = false;       ///< see-through: blended over what is behind, no depth writes
  bool mirrored = false;    ///< Mesh: models that turn the mesh inside out (an odd number of negative scales)
  int depthBias = 0;        ///< pulls the batch towards the eye where surfaces lie in one plane
};

/// The view of the main camera, or just the sky when there is none.
struct RenderFrame {
  int width = 0;  ///< pixels
  int height = 0;
  bool hasCamera = false;
  Mat4 view{1}, projection{1}, viewProjection{1};
  Vec3 eye{0, 0, 0};
  Camera::Sky sky;
  LightState light{};

  std::vector<std::shared_ptr<const Mesh>> meshes;  ///< the meshes the batches name, each once
  std::vector<InstanceData> instances;
  std::vector<LineVertex> lineVertices;
  std::vector<std::uint32_t> lineIndices;

  std::vector<DrawBatch> opaque;   ///< solid objects, one batch per mesh, any order
  std::vector<DrawBatch> shadows;  ///< characters flattened onto the ground along the light
  std::vector<DrawBatch> layered;  ///< overlays, see-through objects, lines and particles, in order

  const UiDrawList* ui = nullptr;  ///< drawn last, over everything

  /// Empties the lists, keeping their memory.
  void Clear();
};

/// What one frame cost.
struct RenderStats {
  int drawCalls = 0;
  int instances = 0;  ///< mesh copies drawn, shadows included
  int triangles = 0;
};

/// What draws frames: the GL device, in a window or offscreen. Without one the render phase
/// does nothing, which is the null renderer of headless runs.
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  /// Draws `frame` into the current framebuffer.
  virtual RenderStats Draw(const RenderFrame& frame) = 0;
  /// Its renderer stops drawing with it: whatever it keeps for that scene (the UI's textures)
  /// may belong to nobody from now on.
  virtual void Detached() {}
};

}  // namespace platform
