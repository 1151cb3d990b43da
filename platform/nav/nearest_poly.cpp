/*
 * Visits the polygons Detour finds around a box and keeps the one whose closest point to the
 * centre is nearest while still inside the box. Detour hands the polygons to process, and
 * NearestPoly reads the winner once the query returns.
 */
#include "platform/nav/nearest_poly.h"

#include <cfloat>
#include <cmath>

#include <DetourCommon.h>

namespace platform {

namespace {

// Detour's own nearest-polygon search clamps the box to the mesh's bounds and may answer with a
// point outside the box; this one keeps to the box.
class NearestInBox final : public dtPolyQuery {
 public:
  NearestInBox(const dtNavMeshQuery& query, const float* center, const float* halfExtents)
      : query_(query), center_(center), half_(halfExtents) {}

  // May run several times in one query, so the best result lives in members and carries over
  // between batches.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float p[3];
      bool overPoly = false;
      if (dtStatusFailed(query_.closestPointOnPoly(refs[i], center_, p, &overPoly))) continue;
      // A polygon can overlap the box by its bounds alone: with half extents of 1, a closest point
      // 1.5 above the centre is skipped.
      if (std::fabs(p[0] - center_[0]) > half_[0] || std::fabs(p[1] - center_[1]) > half_[1] ||
          std::fabs(p[2] - center_[2]) > half_[2]) {
        continue;
      }
      const float d = dtVdistSqr(p, center_);
      // Strictly less, so of two equally near polygons the first visited stays.
      if (d < bestDistance_) {
        bestDistance_ = d;
        best_ = refs[i];
        dtVcopy(point_, p);
      }
    }
  }

  dtPolyRef best() const { return best_; }
  const float* point() const { return point_; }

 private:
  const dtNavMeshQuery& query_;
  const float* center_;
  const float* half_;
  dtPolyRef best_ = 0;
  float bestDistance_ = FLT_MAX;
  float point_[3] = {0, 0, 0};
};

}  // namespace

dtPolyRef NearestPoly(const dtNavMeshQuery& query, const dtQueryFilter& filter, const float* center, const float* halfExtents,
                      float* nearest) {
  NearestInBox search(query, center, halfExtents);
  query.queryPolygons(center, halfExtents, &filter, &search);
  // When nothing was found, nearest is left untouched.
  if (search.best()) dtVcopy(nearest, search.point());
  return search.best();
}

}  // namespace platform
