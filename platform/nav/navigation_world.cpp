/*
 * Keeps one Detour mesh, the query over it and the crowd that walks it, all held in Impl. A frame
 * hook advances the crowd, and calls from agents pass straight through to it. Install swaps the
 * mesh's single tile and then has the crowd seat its agents again, while SamplePosition searches
 * the same mesh without involving the crowd.
 */
#include "platform/nav/navigation_world.h"

#include <cmath>
#include <new>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/agent_crowd.h"
#include "platform/nav/detour_memory.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_data.h"
#include "platform/nav/nearest_poly.h"

namespace platform {

namespace {

// The mesh is one Detour tile covering the whole level: any point within this distance of the
// origin falls in it.
constexpr float kWorldReach = 100000;
constexpr int kMaxPolys = 1 << 16;
constexpr int kQueryNodes = 2048;

struct FreeMesh {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct FreeQuery {
  void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

}  // namespace

struct NavigationWorld::Impl {
  explicit Impl(Engine& e) : engine(e), mesh(dtAllocNavMesh()), query(dtAllocNavMeshQuery()) {
    dtNavMeshParams params{};
    // The tile's corner lies at the negative reach and its side is 200000, so x = 0 gives (0 +
    // 100000) / 200000 = 0.5, which floors to tile 0.
    params.orig[0] = -kWorldReach;
    params.orig[2] = -kWorldReach;
    params.tileWidth = 2 * kWorldReach;
    params.tileHeight = 2 * kWorldReach;
    params.maxTiles = 1;
    params.maxPolys = kMaxPolys;
    mesh->init(&params);
    query->init(mesh.get(), kQueryNodes);
    crowd = std::make_unique<AgentCrowd>(*mesh, *query);
  }

  Engine& engine;
  std::unique_ptr<dtNavMesh, FreeMesh> mesh;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
  std::unique_ptr<AgentCrowd> crowd;  // after the mesh and query it walks on
  dtQueryFilter filter;               // every area, every polygon
  dtTileRef tile = 0;
};

NavigationWorld::NavigationWorld(Engine& engine) {
  RouteDetourAllocations();
  impl_ = std::make_unique<Impl>(engine);
  // The hook captures this, so the world must outlive every run of the phase.
  engine.AddPhaseHook(Phase::Navigation, [this] { impl_->crowd->Update(impl_->engine.time().deltaTime); });
}

NavigationWorld::~NavigationWorld() = default;

std::size_t NavigationWorld::agentCount() const { return impl_->crowd->agentCount(); }

void NavigationWorld::Install(NavMeshData&& data) {
  // The mesh has room for one tile, so the old one must go before addTile can succeed. Its bytes
  // are freed with it, because it was added with DT_TILE_FREE_DATA.
  if (impl_->tile) {
    impl_->mesh->removeTile(impl_->tile, nullptr, nullptr);
    impl_->tile = 0;
  }
  if (data) {
    const int size = data.size();
    unsigned char* bytes = data.Release();
    // On success the mesh owns the bytes. On failure they still belong to this method, which frees
    // them.
    if (dtStatusFailed(impl_->mesh->addTile(bytes, size, DT_TILE_FREE_DATA, 0, &impl_->tile))) {
      dtFree(bytes);
      impl_->tile = 0;
      impl_->engine.log().Write(LogLevel::Error, "navigation mesh too large for one tile; the mesh is now empty");
    }
  }
  // Runs even when the mesh ends up empty, since polygon references into the removed tile no
  // longer hold.
  impl_->crowd->ReseatAll();
}

std::optional<Vec3> NavigationWorld::SamplePosition(const Vec3& point, float maxDistance) const {
  // Writing !(maxDistance >= 0) also catches NaN, which a plain < 0 would let through.
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) || !(maxDistance >= 0) ||
      !std::isfinite(maxDistance)) {
    impl_->engine.log().Write(LogLevel::Error, "NavMesh.SamplePosition needs a finite point and a finite distance of at least 0");
    return std::nullopt;
  }
  const float half[3] = {maxDistance, maxDistance, maxDistance};
  float nearest[3];
  if (!NearestPoly(*impl_->query, impl_->filter, &point.x, half, nearest)) return std::nullopt;
  // The box reaches further at its corners than the radius: with maxDistance 1, an offset of (0.9,
  // 0.9, 0) is inside the box but about 1.27 away.
  if (dtVdist(nearest, &point.x) > maxDistance) return std::nullopt;
  return Vec3(nearest[0], nearest[1], nearest[2]);
}

void NavigationWorld::Add(NavMeshAgent& agent) { impl_->crowd->Add(agent); }

void NavigationWorld::Remove(NavMeshAgent& agent) { impl_->crowd->Remove(agent); }

bool NavigationWorld::Warp(NavMeshAgent& agent, const Vec3& position) { return impl_->crowd->Warp(agent, position); }

Vec3 NavigationWorld::VelocityOf(const NavMeshAgent& agent) const { return impl_->crowd->VelocityOf(agent); }

}  // namespace platform
