#include "platform/nav/grid_mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>

#include "platform/nav/detour_memory.h"
#include "platform/nav/grid_cells.h"

namespace platform {

namespace {

constexpr std::uint16_t kNone = 0xffff;  // no vertex / no neighbour, in Detour's input format
constexpr int kMaxVerts = DT_VERTS_PER_POLYGON;

// A run of cells merged into one rectangle: columns [i0, i1), rows [k0, k1).
struct Rect {
  int i0, i1, k0, k1;
  float height;
};

struct GridPoint {
  int i, k;
};

// Covered cells at one height merge into rows of runs, and runs of equal extent in consecutive
// rows into rectangles: a formation of equal tiles becomes a single polygon. `open` and `next`
// are scratch.
void MergeCells(const GridCells& g, std::vector<Rect>& rects, std::vector<Rect>& open, std::vector<Rect>& next) {
  rects.clear();
  open.clear();
  for (int k = 0; k < g.nz; ++k) {
    next.clear();
    for (int i = 0; i < g.nx;) {
      if (!g.Covered(i, k)) {
        ++i;
        continue;
      }
      const float h = g.Height(i, k);
      int end = i + 1;
      while (end < g.nx && g.Covered(end, k) && g.Height(end, k) == h) ++end;
      auto same =
          std::find_if(open.begin(), open.end(), [&](const Rect& r) { return r.i0 == i && r.i1 == end && r.height == h; });
      if (same != open.end()) {
        next.push_back({i, end, same->k0, k + 1, h});
        open.erase(same);
      } else {
        next.push_back({i, end, k, k + 1, h});
      }
      i = end;
    }
    rects.insert(rects.end(), open.begin(), open.end());  // runs that did not continue are done
    open.swap(next);
  }
  rects.insert(rects.end(), open.begin(), open.end());
}

// The rectangles of one build and who owns each cell. Kept between builds, with its scratch,
// so that rebuilding reuses the memory.
class PolygonMesh {
 public:
  void Reserve(std::size_t cells, std::size_t rects, std::size_t lines) {
    owner_.reserve(cells);
    rects_.reserve(rects);
    open_.reserve(lines);
    next_.reserve(lines);
    crowded_.reserve(rects);
    outline_.reserve(lines);
    cuts_.reserve(lines);
  }

  void Build(const GridCells& grid, float climb) {
    g_ = &grid;
    climb_ = climb;
    owner_.assign(grid.height.size(), -1);
    MergeCells(grid, rects_, open_, next_);
    Own();
    // A rectangle bordering many others needs a vertex wherever a neighbour's corner meets its
    // sides; past Detour's limit it falls back to its cells, which never need any.
    for (;;) {
      crowded_.clear();
      for (std::size_t r = 0; r < rects_.size(); ++r) {
        if (Outline(rects_[r], outline_) > kMaxVerts) crowded_.push_back(r);
      }
      if (crowded_.empty()) return;
      for (std::size_t r : crowded_) {
        const Rect big = rects_[r];
        rects_[r] = {big.i0, big.i0 + 1, big.k0, big.k0 + 1, big.height};
        for (int k = big.k0; k < big.k1; ++k) {
          for (int i = big.i0; i < big.i1; ++i) {
            if (i != big.i0 || k != big.k0) rects_.push_back({i, i + 1, k, k + 1, big.height});
          }
        }
      }
      Own();
    }
  }

  const std::vector<Rect>& rects() const { return rects_; }

  // The rectangle's corners and junctions into `points`, clockwise seen from above (as
  // Detour's portals expect): along the far side (+z) to +x, down the +x side, back along the
  // near side, up. Returns how many.
  std::size_t Outline(const Rect& r, std::vector<GridPoint>& points) {
    points.clear();
    std::vector<int>& cuts = cuts_;
    points.push_back({r.i0, r.k1});
    Cuts(
        r.i0, r.i1, [&](int i) { return Neighbour(r, i, r.k1); }, true, cuts);
    for (int i : cuts) points.push_back({i, r.k1});
    points.push_back({r.i1, r.k1});
    Cuts(
        r.k0, r.k1, [&](int k) { return Neighbour(r, r.i1, k); }, false, cuts);
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) points.push_back({r.i1, *it});
    points.push_back({r.i1, r.k0});
    Cuts(
        r.i0, r.i1, [&](int i) { return Neighbour(r, i, r.k0 - 1); }, true, cuts);
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) points.push_back({*it, r.k0});
    points.push_back({r.i0, r.k0});
    Cuts(
        r.k0, r.k1, [&](int k) { return Neighbour(r, r.i0 - 1, k); }, false, cuts);
    for (int k : cuts) points.push_back({r.i0, k});
    return points.size();
  }

  // The rectangle across the edge from `a` to `b` of an outline, or -1.
  int Across(const Rect& r, GridPoint a, GridPoint b) const {
    if (b.i > a.i) return Neighbour(r, a.i, r.k1);
    if (b.k < a.k) return Neighbour(r, r.i1, b.k);
    if (b.i < a.i) return Neighbour(r, b.i, r.k0 - 1);
    return Neighbour(r, r.i0 - 1, a.k);
  }

 private:
  void Own() {
    std::fill(owner_.begin(), owner_.end(), -1);
    for (std::size_t r = 0; r < rects_.size(); ++r) {
      for (int k = rects_[r].k0; k < rects_[r].k1; ++k) {
        for (int i = rects_[r].i0; i < rects_[r].i1; ++i) owner_[g_->Index(i, k)] = static_cast<int>(r);
      }
    }
  }

  // The rectangle owning cell (i, k) if it is walkable from `r` (a step within the climb).
  int Neighbour(const Rect& r, int i, int k) const {
    if (i < 0 || k < 0 || i >= g_->nx || k >= g_->nz) return -1;
    const int o = owner_[g_->Index(i, k)];
    if (o < 0 || std::abs(rects_[o].height - r.height) > climb_) return -1;
    return o;
  }

  // Where the neighbours along one side of `r` begin and end, inside that side, ascending.
  template <class NeighbourAt>
  void Cuts(int from, int to, NeighbourAt neighbourAt, bool alongX, std::vector<int>& out) const {
    out.clear();
    for (int s = from; s < to; ++s) {
      const int o = neighbourAt(s);
      if (o < 0) continue;
      const int low = alongX ? rects_[o].i0 : rects_[o].k0;
      const int high = alongX ? rects_[o].i1 : rects_[o].k1;
      if (low > from && low < to) out.push_back(low);
      if (high > from && high < to) out.push_back(high);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

  const GridCells* g_ = nullptr;
  float climb_ = 0;
  std::vector<int> owner_;
  std::vector<Rect> rects_;
  std::vector<Rect> open_, next_;
  std::vector<std::size_t> crowded_;
  std::vector<GridPoint> outline_;
  std::vector<int> cuts_;
};

}  // namespace

struct GridMeshBuilder::Scratch {
  GridCells grid;
  PolygonMesh mesh;
  std::vector<GridPoint> outline;
  std::vector<std::uint16_t> verts;
  std::vector<std::pair<std::size_t, std::uint16_t>> vertexOf;  // (corner, y) → vertex, searched from the back
  std::vector<std::uint16_t> firstAtCorner;
  std::vector<std::uint16_t> polys;
  std::vector<std::uint16_t> flags;
  std::vector<std::uint8_t> areas;
};

GridMeshBuilder::GridMeshBuilder() : scratch_(std::make_unique<Scratch>()) {
  // Room from the start for far more than a formation ever holds (a few dozen boxes, a few
  // hundred cells, a dozen polygons), so that rebuilding during play allocates nothing.
  constexpr std::size_t kBoxes = kRoomBoxes, kLines = 2 * kBoxes + 2, kCells = 64 * 64, kRects = 1024;
  Scratch& s = *scratch_;
  s.grid.Reserve(kBoxes, kCells);
  s.mesh.Reserve(kCells, kRects, kLines);
  s.outline.reserve(kLines);
  s.verts.reserve(3 * 4 * kRects);
  s.vertexOf.reserve(kLines);
  s.firstAtCorner.reserve((64 + 1) * (64 + 1));
  s.polys.reserve(kRects * 2 * kMaxVerts);
  s.flags.reserve(kRects);
  s.areas.reserve(kRects);
}
GridMeshBuilder::~GridMeshBuilder() = default;

GridBuild BuildGridMesh(std::span<const WalkableBox> boxes, const MeshBuildSettings& settings, NavMeshData& out) {
  GridMeshBuilder builder;
  return builder.Build(boxes, settings, out);
}

GridBuild GridMeshBuilder::Build(std::span<const WalkableBox> boxes, const MeshBuildSettings& settings, NavMeshData& out) {
  out = NavMeshData();
  Scratch& s = *scratch_;
  GridCells& grid = s.grid;
  if (!grid.Fill(boxes)) return GridBuild::OffGrid;
  if (grid.empty()) return GridBuild::Done;
  PolygonMesh& mesh = s.mesh;
  mesh.Build(grid, settings.climb);

  // Detour stores vertices in 16-bit steps from the mesh's corner: size the step to the extent.
  const float bmin[3] = {grid.xs.front(), grid.lowest, grid.zs.front()};
  const float bmax[3] = {grid.xs.back(), grid.highest, grid.zs.back()};
  const float extent = std::max({bmax[0] - bmin[0], bmax[1] - bmin[1], bmax[2] - bmin[2]});
  const float step = std::max(extent / 60000.0f, 1e-4f);
  auto quantize = [step](float v, float origin) { return static_cast<std::uint16_t>(std::lround((v - origin) / step)); };

  // Polygons at one height share corner vertices; a corner between heights gets one per height.
  std::vector<std::uint16_t>& verts = s.verts;
  auto& vertexOf = s.vertexOf;
  std::vector<std::uint16_t>& firstAtCorner = s.firstAtCorner;
  verts.clear();
  vertexOf.clear();
  firstAtCorner.assign(static_cast<std::size_t>(grid.nx + 1) * (grid.nz + 1), kNone);
  auto vertexAt = [&](GridPoint p, std::uint16_t y) -> std::uint16_t {
    const std::size_t corner = static_cast<std::size_t>(p.k) * (grid.nx + 1) + p.i;
    std::uint16_t& first = firstAtCorner[corner];
    if (first != kNone && verts[first * 3 + 1] == y) return first;
    for (const auto& [at, v] : vertexOf) {
      if (at == corner && verts[v * 3 + 1] == y) return v;
    }
    const auto index = static_cast<std::uint16_t>(verts.size() / 3);
    verts.insert(verts.end(), {quantize(grid.xs[p.i], bmin[0]), y, quantize(grid.zs[p.k], bmin[2])});
    if (first == kNone) {
      first = index;
    } else {
      vertexOf.emplace_back(corner, index);
    }
    return index;
  };

  const std::vector<Rect>& rects = mesh.rects();
  std::vector<std::uint16_t>& polys = s.polys;
  polys.assign(rects.size() * 2 * kMaxVerts, kNone);
  std::vector<GridPoint>& outline = s.outline;
  for (std::size_t r = 0; r < rects.size(); ++r) {
    mesh.Outline(rects[r], outline);
    const std::uint16_t y = quantize(rects[r].height, bmin[1]);
    std::uint16_t* p = &polys[r * 2 * kMaxVerts];
    const int n = static_cast<int>(outline.size());
    for (int v = 0; v < n; ++v) {
      p[v] = vertexAt(outline[v], y);
      const int across = mesh.Across(rects[r], outline[v], outline[(v + 1) % n]);
      p[kMaxVerts + v] = across < 0 ? kNone : static_cast<std::uint16_t>(across);
    }
    if (verts.size() / 3 >= kNone) return GridBuild::Failed;  // beyond Detour's 16-bit vertex indices
  }

  const int polyCount = static_cast<int>(rects.size());
  std::vector<std::uint16_t>& flags = s.flags;
  std::vector<std::uint8_t>& areas = s.areas;
  flags.assign(static_cast<std::size_t>(polyCount), 1);
  areas.assign(static_cast<std::size_t>(polyCount), 0);
  dtNavMeshCreateParams params{};
  params.verts = verts.data();
  params.vertCount = static_cast<int>(verts.size() / 3);
  params.polys = polys.data();
  params.polyFlags = flags.data();
  params.polyAreas = areas.data();
  params.polyCount = polyCount;
  params.nvp = kMaxVerts;
  std::copy(bmin, bmin + 3, params.bmin);
  std::copy(bmax, bmax + 3, params.bmax);
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = 0;
  params.walkableClimb = settings.climb;
  params.cs = step;
  params.ch = step;
  params.buildBvTree = true;
  unsigned char* bytes = nullptr;
  int size = 0;
  bool created = false;
  {
    const DetourBuildMemory reused;
    created = dtCreateNavMeshData(&params, &bytes, &size);
  }
  if (!created) return GridBuild::Failed;
  out = NavMeshData(bytes, size);
  return GridBuild::Done;
}

}  // namespace platform
