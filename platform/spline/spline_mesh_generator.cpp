/*
 * Bends copies of the channel meshes along a spline and gives the combined mesh to this object's
 * MeshFilter. SetRepeats only marks the result stale; LateUpdate compares that flag, the spline
 * and its revision with what the last build recorded. Rebuild samples the spline into a
 * SplinePath, then has Repeat append each channel to one mesh. It reads meshes and counts by the
 * same index, so Awake has to even out the two lists first.
 */
#include "platform/spline/spline_mesh_generator.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/core/engine.h"
#include "platform/spline/spline_path.h"

namespace platform {

namespace {

void Warn(const Component& c, const std::string& text) {
  c.gameObject().engine().log().Write(LogLevel::Warning, "SplineMeshGenerator on '" + c.gameObject().name() + "': " + text);
}

}  // namespace

// The assigned spline wins. Otherwise the hierarchy is searched on each call, so LateUpdate
// notices when a different parent spline is found.
Spline* SplineMeshGenerator::spline() const {
  if (Spline* s = spline_.Get()) return s;
  return gameObject().GetComponentInParent<Spline>();
}

int SplineMeshGenerator::repeats(int channel) const {
  return channel >= 0 && channel < channelCount() ? channelRepeats_[static_cast<std::size_t>(channel)] : 0;
}

void SplineMeshGenerator::SetRepeats(int channel, int count) {
  if (channel < 0 || channel >= channelCount()) {
    Warn(*this, "there is no channel " + std::to_string(channel));
    return;
  }
  channelRepeats_[static_cast<std::size_t>(channel)] = std::max(0, count);
  stale_ = true;
}

void SplineMeshGenerator::Awake() {
  if (channelRepeats_.size() != channelMeshes_.size()) {
    Warn(*this, std::to_string(channelRepeats_.size()) + " channelRepeats for " + std::to_string(channelMeshes_.size()) +
                    " channelMeshes; missing counts are 1");
    // This also drops surplus counts when there are more counts than meshes.
    channelRepeats_.resize(channelMeshes_.size(), 1);
  }
  for (int& count : channelRepeats_) {
    if (count < 0) {
      Warn(*this, "channelRepeats below 0 count as 0");
      count = 0;
    }
  }
  if (!gameObject().GetComponent<MeshFilter>()) gameObject().AddComponent<MeshFilter>();
}

void SplineMeshGenerator::LateUpdate() {
  const Spline* s = spline();
  // The spline itself is compared as well as the revision, because two splines can have the same
  // revision number.
  if (stale_ || s != builtFor_.Get() || (s && s->revision() != builtRevision_)) Rebuild();
}

void SplineMeshGenerator::Repeat(const Mesh& source, int count, const SplinePath& path, const Mat4& toLocal, Mesh& out) {
  float zMin = std::numeric_limits<float>::max(), zMax = std::numeric_limits<float>::lowest();
  for (const MeshVertex& v : source.vertices) {
    zMin = std::min(zMin, v.position.z);
    zMax = std::max(zMax, v.position.z);
  }
  const float depth = zMax - zMin;
  // `count` must be above 0; Rebuild skips channels that would get no copies.
  const float share = path.length() / static_cast<float>(count);
  // The inverse transpose keeps normals perpendicular to their surfaces when the transform scales
  // unevenly.
  const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(toLocal)));
  for (int i = 0; i < count; ++i) {
    // Each copy's indices start from 0, so they are shifted by the number of vertices already in
    // `out`.
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (const MeshVertex& v : source.vertices) {
      // A mesh with no depth sits in the middle of its share. For 4 copies on a path of length 20
      // a share is 5, and a vertex halfway through copy 2 lands at (2 + 0.5) * 5 = 12.5.
      const float along = depth > 0 ? (v.position.z - zMin) / depth : 0.5f;
      const SplinePath::Frame f = path.At((static_cast<float>(i) + along) * share);
      const Vec3 p = f.position + (f.right * v.position.x + f.up * v.position.y) * f.size;
      const Vec3 n = f.right * v.normal.x + f.up * v.normal.y + f.tangent * v.normal.z;
      out.vertices.push_back({Vec3(toLocal * Vec4(p, 1)), glm::normalize(normals * n)});
    }
    for (const std::uint32_t index : source.indices) out.indices.push_back(base + index);
  }
}

void SplineMeshGenerator::Rebuild() {
  auto mesh = std::make_shared<Mesh>();
  Spline* s = spline();
  if (s) {
    const SplinePath path(*s);
    if (path.length() > 0) {
      const Mat4 toLocal = transform().worldToLocalMatrix() * s->transform().localToWorldMatrix();
      for (std::size_t c = 0; c < channelMeshes_.size(); ++c) {
        const MeshFilter* filter = channelMeshes_[c].Get();
        const std::shared_ptr<const Mesh> source = filter ? filter->mesh() : nullptr;
        if (!source || source->vertices.empty() || channelRepeats_[c] == 0) continue;
        // Whole copies that still fit under the limit: a 1000-vertex source and an empty mesh
        // leave room for 1048. The inner min keeps the unsigned subtraction from wrapping around.
        const std::size_t room = (kMaxVertices - std::min(kMaxVertices, mesh->vertices.size())) / source->vertices.size();
        const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(channelRepeats_[c]), room));
        // The flag is never reset, so a component warns about the limit once, however many
        // channels or builds reach it.
        if (count < channelRepeats_[c] && !warnedCap_) {
          warnedCap_ = true;
          Warn(*this, "channel " + std::to_string(c) + " asks for " + std::to_string(channelRepeats_[c]) + " copies; built " +
                          std::to_string(count) + " to stay within " + std::to_string(kMaxVertices) + " vertices");
        }
        if (count > 0) Repeat(*source, count, path, toLocal, *mesh);
      }
    }
  }
  mesh->ComputeBounds();
  // The mesh is handed over even when it is empty, so losing the spline or setting all counts to 0
  // clears the old shape.
  if (MeshFilter* out = gameObject().GetComponent<MeshFilter>()) out->SetMesh(std::move(mesh));
  builtFor_ = s;
  builtRevision_ = s ? s->revision() : 0;
  stale_ = false;
}

void SplineMeshGenerator::VisitFields(FieldVisitor& v) {
  v.Field("spline", spline_);
  v.Field("channelMeshes", channelMeshes_);
  v.Field("channelRepeats", channelRepeats_);
}

}  // namespace platform
