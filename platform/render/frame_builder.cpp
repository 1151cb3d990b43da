// RenderSystem's gathering of one frame: culling, batching by mesh, character shadows, the
// layered pass and particles.

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace platform {

namespace {

// Shadows sit this far above the ground they fall on, on top of the depth bias, so they never
// flicker through it.
constexpr float kShadowLift = 0.01f;
// A light lower than this over the horizon would stretch shadows across the whole board.
constexpr float kLowestShadowLight = 0.2f;
// Most a sorting order moves a surface towards the eye.
constexpr int kMaxDepthBias = 8;

// The six clip planes in world space, since they are taken from the combined view and projection,
// so bounds can be tested without moving them into eye space.
struct Frustum {
  std::array<Vec4, 6> planes;  // inside where dot(xyz, p) + w >= 0

  explicit Frustum(const Mat4& viewProjection) {
    const Mat4& m = viewProjection;
    // Matrices are indexed column first, so a row has to be gathered across the columns. A point
    // is inside when -w <= x, y, z <= w in clip space; x >= -w, for one, becomes row 3 plus row 0.
    const auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // With unit normals the plane value is a distance in world units, which Sees can compare with
    // a radius.
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }

  // Rejects a sphere only when it lies wholly behind one plane. A sphere just outside a corner may
  // still pass, which costs a draw but loses nothing visible.
  bool Sees(const Vec3& centre, float radius) const {
    for (const Vec4& p : planes) {
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    }
    return true;
  }
};

// The longest of the three transformed axes, so a bounding radius still covers a mesh stretched
// unevenly: scales of 1, 3 and 2 give 3.
float MaxScale(const Mat4& m) {
  return std::sqrt(
      std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])), glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

// Flattens world points along `light` onto the plane y = height.
Mat4 ShadowProjection(const Vec3& light, float height) {
  // Slides each point along the light until y equals height, so light.y must not be 0. With light
  // (0.5, -1, 0) and height 0, kx is -0.5 and the point (0, 2, 0) lands at (1, 0, 0).
  const float kx = light.x / light.y, kz = light.z / light.y;
  Mat4 s(1);
  s[1] = Vec4(-kx, 0, -kz, 0);
  s[3] = Vec4(kx * height, height, kz * height, 1);
  return s;
}

}  // namespace

// Groups instances that can share one draw call. Mirrored copies get their own bucket because the
// facing of their triangles differs and is set once per batch. The bucket's owner keeps the mesh
// alive, so the raw pointer compared here cannot come to mean another mesh.
void RenderSystem::AddTo(std::vector<Bucket>& buckets, const std::shared_ptr<const Mesh>& mesh, const InstanceData& item,
                         bool mirrored) {
  for (Bucket& b : buckets) {
    if (b.mesh == mesh.get() && b.mirrored == mirrored) {
      b.items.push_back(item);
      return;
    }
  }
  Bucket& b = buckets.emplace_back();
  b.mesh = mesh.get();
  b.mirrored = mirrored;
  b.owner = mesh;
  b.items.push_back(item);
}

std::uint32_t RenderSystem::MeshIndex(const std::shared_ptr<const Mesh>& mesh) {
  for (std::size_t i = 0; i < frame_.meshes.size(); ++i) {
    if (frame_.meshes[i] == mesh) return static_cast<std::uint32_t>(i);
  }
  frame_.meshes.push_back(mesh);
  return static_cast<std::uint32_t>(frame_.meshes.size() - 1);
}

// The camera fields come first because the gathering steps cull and measure depth with them.
// Particles are gathered before the buckets are emitted, since opaque ones join solid_. Without a
// camera the frame still carries sky, light and UI. The returned frame is reused, so its contents
// last until the next call.
const RenderFrame& RenderSystem::BuildFrame() {
  frame_.Clear();
  const ScreenState& screen = engine_.screen();
  frame_.width = screen.width;
  frame_.height = screen.height;
  const Camera* camera = mainCamera();
  if (!camera && !cameras_.empty()) camera = cameras_.front();
  frame_.sky = camera ? camera->sky() : Camera::Sky{};
  frame_.light = LightStateOf(light());
  if (camera) {
    frame_.hasCamera = true;
    frame_.view = camera->viewMatrix();
    frame_.projection = camera->projectionMatrix();
    frame_.viewProjection = frame_.projection * frame_.view;
    frame_.eye = camera->transform().position();
    GatherMeshes(camera);
    GatherLines(camera);
    GatherParticles();
    EmitBuckets(solid_, frame_.opaque);
    EmitBuckets(shadow_, frame_.shadows);
    EmitLayered();
  }
  frame_.ui = &engine_.System<UiSystem>().BuildDrawList();
  return frame_;
}

void RenderSystem::GatherMeshes(const Camera* camera) {
  const Frustum frustum(frame_.viewProjection);
  const Vec3 forward = camera->transform().forward();
  const Vec3 light = frame_.light.direction;
  // The light must point down by more than kLowestShadowLight, which also keeps the divisions by
  // light.y here and in ShadowProjection well away from zero.
  const bool shadows = shadows_ && light.y < -kLowestShadowLight && frame_.light.shadowStrength > 0;
  // How far a shadow can reach sideways per unit of height above its ground.
  const float spread = shadows ? std::hypot(light.x, light.z) / -light.y : 0;

  for (MeshRenderer* r : meshRenderers_) {
    const MeshFilter* filter = r->filter();
    if (!filter) continue;
    const std::shared_ptr<const Mesh>& mesh = filter->mesh();
    if (!mesh || mesh->indices.empty()) continue;
    const Rgba color = r->material().color();
    if (color.a <= 0) continue;
    const Mat4& model = r->transform().localToWorldMatrix();
    const Vec3 centre = Vec3(model * Vec4(mesh->boundsCenter, 1));
    const float radius = mesh->boundsRadius * MaxScale(model);
    const bool solid = color.a >= 1 && r->sortingOrder() == 0;
    // A negative determinant, as from a scale of (-1, 1, 1), reverses the winding of the
    // triangles.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;

    // Comes before the caster's own culling test, because an object out of view can still throw
    // its shadow into it.
    if (shadows && color.a >= 1) {
      if (const Transform* anchor = r->shadowAnchor()) {
        const float ground = anchor->position().y;
        const Mat4 flat = ShadowProjection(light, ground + kShadowLift) * model;
        const Vec3 shadowCentre = Vec3(flat * Vec4(mesh->boundsCenter, 1));
        // Widens the radius by how far the shadow stretches. With light (0.6, -0.8, 0) spread is
        // 0.75, so a sphere of radius 0.5 whose top is 2 above the ground gets a reach of 0.5 +
        // 1.5 = 2.
        const float reach = radius + spread * std::max(0.0f, centre.y + radius - ground);
        if (frustum.Sees(shadowCentre, reach)) AddTo(shadow_, mesh, {flat, color});
      }
    }
    if (!frustum.Sees(centre, radius)) continue;
    if (solid) {
      AddTo(solid_, mesh, {model, color}, mirrored);
    } else {
      // Holds the address of the mesh pointer, not a share in the mesh, so that pointer must stay
      // put until EmitLayered reads it later in the same BuildFrame.
      layered_.push_back({r->sortingOrder(),
                          glm::dot(centre - frame_.eye, forward),
                          DrawBatch::Kind::Mesh,
                          &mesh,
                          {model, color},
                          0,
                          0,
                          color.a < 1,
                          mirrored});
    }
  }
}

void RenderSystem::GatherLines(const Camera* camera) {
  const Vec3 forward = camera->transform().forward();
  for (LineRenderer* line : lines_) {
    const Rgba color = line->material().color();
    if (color.a <= 0 || line->positionCount() < 2) continue;
    // All ribbons share one index array, so each line remembers its own range: the size before
    // BuildRibbon and the growth after it.
    const auto first = static_cast<std::uint32_t>(frame_.lineIndices.size());
    BuildRibbon(*line, frame_.eye, frame_.lineVertices, frame_.lineIndices);
    const auto count = static_cast<std::uint32_t>(frame_.lineIndices.size()) - first;
    // The first point stands for the whole line in the depth sort.
    const Vec3 anchor = line->transform().TransformPoint(line->positions().front());
    layered_.push_back({line->sortingOrder(),
                        glm::dot(anchor - frame_.eye, forward),
                        DrawBatch::Kind::Lines,
                        nullptr,
                        {},
                        first,
                        count,
                        color.a < 1,
                        false});
  }
}

void RenderSystem::GatherParticles() {
  const std::vector<ParticleSystem*>& systems = engine_.System<ParticleSimulation>().systems();
  if (systems.empty()) return;
  if (!particleCube_) particleCube_ = engine_.System<MeshLibrary>().Get(ShapeParams{});
  blendedParticles_.clear();
  for (const ParticleSystem* system : systems) {
    for (const Particle& p : system->particles()) {
      if (p.size <= 0 || p.color.a <= 0) continue;
      // Cubes tumble the way they fly, so a burst reads as moving even in a still frame.
      const Vec3 axis = glm::cross(p.velocity, kUp);
      const float axisLength = glm::length(axis);
      Mat4 model = glm::translate(Mat4(1), p.position);
      // The axis vanishes for a particle at rest or flying straight up or down; it is then left
      // unturned, as normalising would divide by zero.
      if (axisLength > 1e-4f) model = glm::rotate(model, p.age * 6.0f, axis / axisLength);
      model = glm::scale(model, Vec3(p.size));
      if (p.color.a >= 1) {
        // Opaque particles share the bucket of any unmirrored solid that uses the same cube mesh,
        // and so its draw call.
        AddTo(solid_, particleCube_, {model, p.color});
      } else {
        blendedParticles_.push_back({model, p.color});
      }
    }
  }
}

// Lays each bucket down as one unbroken run of frame_.instances: with the array empty, buckets of
// 3 and 5 become first 0, count 3 and first 3, count 5. MeshIndex also stores the mesh in the
// frame, so a bucket emitted here survives the sweep at the end.
void RenderSystem::EmitBuckets(std::vector<Bucket>& buckets, std::vector<DrawBatch>& out) {
  for (Bucket& b : buckets) {
    if (b.items.empty()) continue;
    DrawBatch batch;
    batch.mesh = MeshIndex(b.owner);
    batch.mirrored = b.mirrored;
    batch.first = static_cast<std::uint32_t>(frame_.instances.size());
    batch.count = static_cast<std::uint32_t>(b.items.size());
    frame_.instances.insert(frame_.instances.end(), b.items.begin(), b.items.end());
    out.push_back(batch);
    b.items.clear();
  }
  // Meshes nobody drew this frame (a finished stroke, a removed shape) let go of their memory.
  std::erase_if(buckets, [](const Bucket& b) { return b.items.empty() && b.owner.use_count() == 1; });
}

void RenderSystem::EmitLayered() {
  // Lower sorting orders are drawn first, and within one order the farthest first, as blending
  // needs what lies behind to be there already.
  std::sort(layered_.begin(), layered_.end(),
            [](const Layered& a, const Layered& b) { return a.order != b.order ? a.order < b.order : a.depth > b.depth; });
  for (const Layered& item : layered_) {
    DrawBatch batch;
    batch.kind = item.kind;
    batch.blend = item.blend;
    batch.mirrored = item.mirrored;
    // Only the bias is clamped, not the sort: orders 9 and 20 both get bias 8, yet 20 is still
    // drawn later.
    batch.depthBias = std::clamp(item.order, -kMaxDepthBias, kMaxDepthBias);
    if (item.kind == DrawBatch::Kind::Mesh) {
      batch.mesh = MeshIndex(*item.mesh);
      batch.first = static_cast<std::uint32_t>(frame_.instances.size());
      batch.count = 1;
      frame_.instances.push_back(item.instance);
    } else {
      batch.first = item.firstIndex;
      batch.count = item.indexCount;
    }
    // Neighbours in the order that draw alike become one call.
    if (!frame_.layered.empty()) {
      // Merging is limited to the batch just before, which keeps the sorted order, and to ranges
      // that touch: index runs 0 to 12 and 12 to 18 become one batch of 18.
      DrawBatch& last = frame_.layered.back();
      if (last.kind == batch.kind && last.blend == batch.blend && last.depthBias == batch.depthBias &&
          last.mirrored == batch.mirrored && last.mesh == batch.mesh && last.first + last.count == batch.first) {
        last.count += batch.count;
        continue;
      }
    }
    frame_.layered.push_back(batch);
  }
  layered_.clear();
  // Blended particles follow every sorted item as a single batch, in the order they were gathered.
  if (!blendedParticles_.empty()) {
    DrawBatch batch;
    batch.mesh = MeshIndex(particleCube_);
    batch.first = static_cast<std::uint32_t>(frame_.instances.size());
    batch.count = static_cast<std::uint32_t>(blendedParticles_.size());
    batch.blend = true;
    frame_.instances.insert(frame_.instances.end(), blendedParticles_.begin(), blendedParticles_.end());
    frame_.layered.push_back(batch);
  }
}

// Clearing keeps the vectors' capacity for the next frame and drops the frame's share in its
// meshes. The matrices and eye are not reset; BuildFrame sets them when there is a camera.
void RenderFrame::Clear() {
  hasCamera = false;
  meshes.clear();
  instances.clear();
  lineVertices.clear();
  lineIndices.clear();
  opaque.clear();
  shadows.clear();
  layered.clear();
  ui = nullptr;
}

}  // namespace platform
