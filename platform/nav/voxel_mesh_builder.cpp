/*
 * Turns boxes into triangles, runs them through Recast's voxel stages and packs the resulting
 * polygons into one Detour tile. Each stage reads what earlier ones produced, so their order is
 * fixed, and a failed stage ends the build with false while the owning pointers free what was made
 * so far. Lengths in the Recast config are mostly counted in voxels, whereas the Detour parameters
 * take the settings in world units.
 */
#include "platform/nav/voxel_mesh_builder.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace platform {

namespace {

struct FreeHeightfield {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// The 12 triangles of each box, wound so their normals face out: the top ones are walkable.
void Triangulate(std::span<const WalkableBox> boxes, std::vector<float>& verts, std::vector<int>& tris) {
  // Bits 0, 1 and 2 of a corner's number pick its x, y and z side, so corner 6 is (-0.5, 0.5,
  // 0.5). Each face lists its corners around the rim, which puts the first and third on a
  // diagonal.
  static constexpr std::array<std::array<int, 4>, 6> kFaces{
      {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}}};
  for (const WalkableBox& box : boxes) {
    const int base = static_cast<int>(verts.size() / 3);
    const Vec3 centre(box.toWorld[3]);
    std::array<Vec3, 8> corner;
    for (int c = 0; c < 8; ++c) {
      const Vec4 local((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f, 1);
      corner[c] = Vec3(box.toWorld * local);
      verts.insert(verts.end(), {corner[c].x, corner[c].y, corner[c].z});
    }
    for (const auto& f : kFaces) {
      const Vec3 normal = glm::cross(corner[f[1]] - corner[f[0]], corner[f[2]] - corner[f[0]]);
      const Vec3 middle = (corner[f[0]] + corner[f[2]]) * 0.5f;
      // The winding is tested for each face in world space, so a mirroring matrix is handled too.
      // For an unrotated box, the top face 2, 3, 7, 6 gives a normal pointing down, so its second
      // and fourth corners are swapped.
      const bool outward = glm::dot(normal, middle - centre) >= 0;
      const int a = base + f[0], b = base + (outward ? f[1] : f[3]), c = base + f[2], d = base + (outward ? f[3] : f[1]);
      tris.insert(tris.end(), {a, b, c, a, c, d});
    }
  }
}

}  // namespace

bool BuildVoxelMesh(std::span<const WalkableBox> boxes, const MeshBuildSettings& settings, NavMeshData& out) {
  // Cleared before anything can fail, so an early return never leaves an earlier mesh in out.
  out = NavMeshData();
  if (boxes.empty()) return true;
  std::vector<float> verts;
  std::vector<int> tris;
  Triangulate(boxes, verts, tris);
  const int vertCount = static_cast<int>(verts.size() / 3);
  const int triCount = static_cast<int>(tris.size() / 3);

  rcConfig cfg{};
  cfg.cs = settings.voxelSize;
  cfg.ch = settings.voxelSize * 0.5f;
  cfg.walkableSlopeAngle = 45;
  // Height rounds up and climb rounds down, so voxel rounding never loosens either limit. With the
  // default settings ch is 0.05, giving 20 and 8 voxels; a climb of 0.43 would still give 8.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.climb / cfg.ch));
  cfg.walkableRadius = 0;  // faces are walkable edge to edge, as in the grid build
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas count voxel columns: at a voxel size of 0.1, 8 of them cover 0.08 square units.
  cfg.minRegionArea = 8;
  cfg.mergeRegionArea = 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts.data(), vertCount, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += settings.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return false;
  // Every triangle starts as not walkable, and only those facing up within the slope limit are
  // marked. This relies on the outward winding from Triangulate. Unmarked sides and undersides are
  // still rasterized, so they block the space they fill.
  std::vector<unsigned char> areas(triCount, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), vertCount, tris.data(), triCount, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), vertCount, tris.data(), areas.data(), triCount, *solid, cfg.walkableClimb)) {
    return false;
  }
  // Edges of tiles are walkable to the rim, so the ledge filter stays off.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  // Comes after the obstacle filter, which can make spans walkable again; those also need enough
  // clearance above them.
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, FreeCompact> compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) return false;
  // The region step partitions the surface by this distance field, so it has to be built first.
  if (!rcBuildDistanceField(&ctx, *compact)) return false;
  if (!rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
  std::unique_ptr<rcContourSet, FreeContours> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return false;
  std::unique_ptr<rcPolyMesh, FreePolyMesh> mesh(rcAllocPolyMesh());
  if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh)) return false;
  std::unique_ptr<rcPolyMeshDetail, FreeDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *mesh, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
    return false;
  }
  // Detour refuses to build a tile without polygons, so a scene with nothing to walk on returns
  // here as a success with out empty.
  if (mesh->npolys == 0) return true;
  for (int i = 0; i < mesh->npolys; ++i) {
    // The flag is taken from the area before the area is overwritten. A query filter skips
    // polygons whose flags are 0, and area 0 gives all polygons the same traversal cost entry.
    mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
    mesh->areas[i] = 0;
  }

  dtNavMeshCreateParams params{};
  // The vertices are still in voxel units; Detour turns them into world positions with bmin, cs
  // and ch, which must therefore match the values used for the build.
  params.verts = mesh->verts;
  params.vertCount = mesh->nverts;
  params.polys = mesh->polys;
  params.polyAreas = mesh->areas;
  params.polyFlags = mesh->flags;
  params.polyCount = mesh->npolys;
  params.nvp = mesh->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  rcVcopy(params.bmin, mesh->bmin);
  rcVcopy(params.bmax, mesh->bmax);
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = 0;
  params.walkableClimb = settings.climb;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* bytes = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &bytes, &size)) return false;
  // The bytes come from Detour's allocator, which is also what frees them once they are installed
  // as a tile.
  out = NavMeshData(bytes, size);
  return true;
}

}  // namespace platform
