#pragma once
// Inside the navigation layer only: the nearest point of the mesh inside a search box.

#include <DetourNavMeshQuery.h>

namespace platform {

/// The polygon holding the mesh point nearest `center` among the points that lie inside the box
/// `center` ± `halfExtents` (writes that point to `nearest`); 0 when there is none.
dtPolyRef NearestPoly(const dtNavMeshQuery& query, const dtQueryFilter& filter, const float* center, const float* halfExtents,
                      float* nearest);

}  // namespace platform
