#pragma once
/// The renderer of one engine: knows every enabled camera, light and renderer, and in
/// Phase::Render hands the main camera's view to the render device.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/render_frame.h"

namespace platform {

class Camera;
class Light;
class LineRenderer;
class MeshRenderer;

/// Each frame, with a device: the scene is gathered into a RenderFrame (culled to the view,
/// copies of one mesh batched into one instanced draw, characters' shadows, overlays and
/// see-through objects sorted, lines and particles), then the UI draw list goes on top.
/// Without a device nothing is gathered and no GL is called: the null renderer.
class RenderSystem final : public EngineSystem {
 public:
  /// Adds the render phase's work to `engine`.
  explicit RenderSystem(Engine& engine);

  /// Draws every frame with `device` from now on (not owned; it must outlive its use or be
  /// replaced first); null draws nothing.
  void SetDevice(RenderDevice* device);
  /// Whether frames are drawn now: a device is attached.
  bool drawing() const { return device_ != nullptr; }
  /// Whether characters cast shadows (the "low" graphics quality turns them off); default on.
  void SetShadows(bool on) { shadows_ = on; }
  bool shadows() const { return shadows_; }
  /// What the last frame drawn cost; zeros before the first.
  const RenderStats& stats() const { return stats_; }

  /// Gathers the main camera's view of the scene as it stands now (what the render phase
  /// hands the device); valid until the next call.
  const RenderFrame& BuildFrame();

  /// The first enabled camera on an active object tagged "MainCamera", or null.
  Camera* mainCamera() const;
  /// The light of the scene (the first enabled one), or null.
  const Light* light() const { return lights_.empty() ? nullptr : lights_.front(); }

  /// Called by the components as they are enabled and disabled.
  void Add(Camera& camera);
  void Remove(Camera& camera);
  void Add(Light& light);
  void Remove(Light& light);
  void Add(MeshRenderer& renderer);
  void Remove(MeshRenderer& renderer);
  void Add(LineRenderer& line);
  void Remove(LineRenderer& line);

 private:
  // Instances of one mesh gathered this frame.
  struct Bucket {
    const Mesh* mesh = nullptr;
    bool mirrored = false;
    std::shared_ptr<const Mesh> owner;
    std::vector<InstanceData> items;
  };
  // Something drawn after the solid scene, in order.
  struct Layered {
    int order;
    float depth;  // along the view, larger is farther
    DrawBatch::Kind kind;
    const std::shared_ptr<const Mesh>* mesh;  // Mesh: the filter's own pointer, alive for the frame
    InstanceData instance;                    // Mesh
    std::uint32_t firstIndex, indexCount;     // Lines
    bool blend;
    bool mirrored;
  };

  void Render();
  void GatherMeshes(const Camera* camera);
  void GatherLines(const Camera* camera);
  void GatherParticles();
  void EmitBuckets(std::vector<Bucket>& buckets, std::vector<DrawBatch>& out);
  void EmitLayered();
  std::uint32_t MeshIndex(const std::shared_ptr<const Mesh>& mesh);
  static void AddTo(std::vector<Bucket>& buckets, const std::shared_ptr<const Mesh>& mesh, const InstanceData& item,
                    bool mirrored = false);

  Engine& engine_;
  RenderDevice* device_ = nullptr;
  RenderStats stats_;
  RenderFrame frame_;
  std::vector<Bucket> solid_, shadow_;
  bool shadows_ = true;
  std::vector<Layered> layered_;
  std::vector<InstanceData> blendedParticles_;
  std::shared_ptr<const Mesh> particleCube_;

  std::vector<Camera*> cameras_;  // in the order enabled
  std::vector<Light*> lights_;
  std::vector<MeshRenderer*> meshRenderers_;  // swap-removed; each knows its slot
  std::vector<LineRenderer*> lines_;
};

}  // namespace platform
