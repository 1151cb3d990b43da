#pragma once
/// The render device over OpenGL ES 3.0: shaders only, one instanced call per batch.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <GLES3/gl3.h>

#include "platform/render/gl_program.h"
#include "platform/render/render_frame.h"

namespace platform {

struct UiDrawList;
struct UiTexture;

/// Draws frames into the current framebuffer: the sky, solid batches, character shadows
/// (each pixel darkened once, however many shadows overlap), the layered pass, then the UI.
/// Keeps each mesh and UI texture on the GPU while it is in use.
class GlRenderDevice final : public RenderDevice {
 public:
  /// Needs a current OpenGL ES 3.0 context (a Window's); null with `why` when it cannot start.
  static std::unique_ptr<GlRenderDevice> Create(std::string* why);
  /// Frees its GL objects; the context must still be current.
  ~GlRenderDevice() override;
  GlRenderDevice(const GlRenderDevice&) = delete;
  GlRenderDevice& operator=(const GlRenderDevice&) = delete;

  /// Draws the frame into the current framebuffer; the stats count its draw calls.
  RenderStats Draw(const RenderFrame& frame) override;
  /// Drops the UI's textures: the next scene's may come at the same addresses.
  void Detached() override;

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> mesh;  // tells a freed mesh from a new one at the same address
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  struct GpuTexture {
    GLuint id = 0;
    std::uint32_t version = 0;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
  };

  GlRenderDevice() = default;
  bool Init(std::string* why);
  const GpuMesh& MeshOf(const std::shared_ptr<const Mesh>& mesh);
  void ReleaseFreedMeshes();
  GLuint TextureOf(const UiTexture* texture);
  void ReleaseUnusedTextures();

  void DrawSky(const RenderFrame& frame, RenderStats& stats);
  void UseMeshProgram(const GlProgram& program, const RenderFrame& frame);
  void DrawMeshes(const RenderFrame& frame, const DrawBatch& batch, RenderStats& stats);
  void DrawShadows(const RenderFrame& frame, RenderStats& stats);
  void DrawLayered(const RenderFrame& frame, RenderStats& stats);
  void DrawUi(const UiDrawList& ui, int width, int height, RenderStats& stats);

  GlProgram lit_, shadow_, sky_, lines_, ui_;
  GLuint instanceBuffer_ = 0;
  GLuint skyVao_ = 0;
  GLuint lineVao_ = 0, lineVertices_ = 0, lineIndices_ = 0;
  GLuint uiVao_ = 0, uiVertices_ = 0, uiIndices_ = 0;
  GLuint white_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const UiTexture*, GpuTexture> textures_;
  std::uint64_t frameNumber_ = 0;
};

}  // namespace platform
