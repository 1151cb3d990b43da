#include "platform/physics/trigger_pairs.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/physics/collider_proxy.h"

namespace platform {

namespace {

// A shape lies within its bounds, so bounds that overlap by no more than this on some axis hold
// shapes that interpenetrate by no more than this: well inside the slop, they cannot overlap.
// Characters standing on a tile rest exactly on its top face, step after step; this spares
// those pairs the exact test.
constexpr btScalar kBoundsTouch = 0.5f * kTouchSlop;

bool BoundsOverlap(const float* aMin, const float* aMax, const float* bMin, const float* bMax) {
  for (int axis = 0; axis < 3; ++axis) {
    if (std::min(aMax[axis], bMax[axis]) - std::max(aMin[axis], bMin[axis]) <= kBoundsTouch) return false;
  }
  return true;
}

bool BoundsOverlap(const ColliderProxy& a, const ColliderProxy& b) {
  return BoundsOverlap(&a.aabbMin[0], &a.aabbMax[0], &b.aabbMin[0], &b.aabbMax[0]);
}

bool HearsFirst(const ColliderProxy& a, const ColliderProxy& b, const std::string& firstTag) {
  if (!firstTag.empty()) {
    const bool aTagged = a.collider->gameObject().CompareTag(firstTag);
    const bool bTagged = b.collider->gameObject().CompareTag(firstTag);
    if (aTagged != bTagged) return aTagged;
  }
  return a.order < b.order;
}

bool EarlierMade(const ColliderProxy* a, const ColliderProxy* b) { return a->order < b->order; }

// Cells are numbered from the grid's low corner, 21 bits an axis; colliders beyond the last cell
// share it, which costs tests but loses no pair.
constexpr int kCellBits = 21;
constexpr std::uint64_t kLastCell = (std::uint64_t{1} << kCellBits) - 1;

// Bounds reaching into more cells than this are tested against everything instead: the
// board's and the deck's big boxes are few, the characters many.
constexpr std::uint64_t kMostCells = 64;

// Flat or point-like colliders must not make the cells vanishingly small.
constexpr float kLeastCellSize = 0.01f;

// `inverse` is one over the cell size. Truncation stands for floor, since every value below 1
// goes to the first cell.
std::uint64_t CellIndex(btScalar v, float origin, float inverse) {
  const float c = (v - origin) * inverse;
  if (!(c >= 1)) return 0;
  return c >= static_cast<float>(kLastCell) ? kLastCell : static_cast<std::uint64_t>(c);
}

std::uint64_t CellKey(std::uint64_t u, std::uint64_t v) { return u << kCellBits | v; }

std::size_t Bucket(std::uint64_t cell, int bits) {
  return static_cast<std::size_t>((cell * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

bool FiniteBounds(const ColliderProxy& p) {
  for (int axis = 0; axis < 3; ++axis) {
    if (!std::isfinite(p.aabbMin[axis]) || !std::isfinite(p.aabbMax[axis])) return false;
  }
  return true;
}

}  // namespace

// Kept in creation order, the pairs that began come out of the search nearly sorted.
void TriggerPairs::Add(ColliderProxy& proxy) {
  proxies_.insert(std::upper_bound(proxies_.begin(), proxies_.end(), &proxy, EarlierMade), &proxy);
}

void TriggerPairs::Reserve(std::size_t proxies) {
  // A proxy reaches into a few cells (they are four typical colliders wide); one reaching into
  // more than kUsualCells is rare enough to grow the lists when it comes.
  constexpr std::size_t kUsualCells = 4;
  // Pairs are counted once, by the earlier-made side: a character keeps a few neighbours of its
  // own kind, and one that many touch at once (the flag, the boss) borrows from the others.
  constexpr std::size_t kUsualPartners = 8;
  found_.reserve(kUsualPartners * proxies);
  met_.reserve(kUsualPartners * proxies);
  metBefore_.reserve(kUsualPartners * proxies);
  firsts_.reserve(proxies + 1);
  proxies_.reserve(proxies);
  probes_.reserve(proxies);
  isLarge_.reserve(proxies);
  extents_.reserve(proxies);
  large_.reserve(proxies);
  fresh_.reserve(proxies);
  cells_.reserve(kUsualCells * proxies);
  gathered_.reserve(kUsualCells * proxies);
  std::size_t buckets = 2;
  while (buckets < 2 * kUsualCells * proxies) buckets *= 2;
  buckets_.reserve(buckets + 1);
}

void TriggerPairs::Remove(ColliderProxy& proxy) {
  const auto at = std::find(proxies_.begin(), proxies_.end(), &proxy);
  // A proxy made later at the same address must not inherit these overlaps. Only the proxies
  // ahead of it in the list keep it among their partners; its place there is left empty.
  for (auto p = proxies_.begin(); p != at; ++p) {
    const auto partners = metBefore_.begin() + (*p)->metBegin;
    std::replace(partners, partners + (*p)->metCount, &proxy, static_cast<ColliderProxy*>(nullptr));
  }
  proxy.metBegin = 0;
  proxy.metCount = 0;
  proxies_.erase(at);
}

void TriggerPairs::LayGrid() {
  cells_.clear();
  large_.clear();
  isLarge_.assign(proxies_.size(), false);
  probes_.clear();
  // Broken bounds go with the large ones, tested against everything, and size no cells.
  float low[3] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT}, high[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
  bool anyFinite = false;
  for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
    const ColliderProxy& p = *proxies_[i];
    const bool capsule = p.shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    probes_.push_back({p.bodyOwner, p.collider->contactGroup(), p.collider->isTrigger(), capsule,
                       capsule ? CapsuleMiddle::Of(static_cast<const btCapsuleShape&>(*p.shape), p.pose) : CapsuleMiddle{}});
    if (!FiniteBounds(p)) {
      isLarge_[i] = true;
      continue;
    }
    anyFinite = true;
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], p.aabbMin[axis]);
      high[axis] = std::max(high[axis], p.aabbMin[axis]);
    }
  }
  // Play happens on a plane: cells split the two axes the colliders spread over most and
  // span the third, which would only make more cells to look through.
  float spread[3];
  for (int axis = 0; axis < 3; ++axis) spread[axis] = anyFinite ? high[axis] - low[axis] : 0;
  const int flat = spread[0] <= spread[1] && spread[0] <= spread[2] ? 0 : (spread[1] <= spread[2] ? 1 : 2);
  axes_[0] = flat == 0 ? 1 : 0;
  axes_[1] = flat == 2 ? 1 : 2;
  // Cells four times a typical collider's size: most colliders reach into a cell or two, and a
  // cell holds a few colliders however many there are and however they bunch.
  for (int k = 0; k < 2; ++k) {
    const int axis = axes_[k];
    origin_[k] = anyFinite ? low[axis] : 0;
    extents_.clear();
    for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
      if (!isLarge_[i]) extents_.push_back(proxies_[i]->aabbMax[axis] - proxies_[i]->aabbMin[axis]);
    }
    float typical = 0;
    if (!extents_.empty()) {
      const auto middle = extents_.begin() + static_cast<std::ptrdiff_t>(extents_.size() / 2);
      std::nth_element(extents_.begin(), middle, extents_.end());
      typical = *middle;
    }
    inverseCell_[k] = 1 / std::max(4 * typical, kLeastCellSize);
  }
  for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
    if (isLarge_[i]) {
      large_.push_back(i);
      continue;
    }
    const ColliderProxy& p = *proxies_[i];
    std::uint64_t lo[2], hi[2];
    for (int k = 0; k < 2; ++k) {
      lo[k] = CellIndex(p.aabbMin[axes_[k]], origin_[k], inverseCell_[k]);
      hi[k] = CellIndex(p.aabbMax[axes_[k]], origin_[k], inverseCell_[k]);
    }
    const std::uint64_t reached = (hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1);
    if (reached > kMostCells) {
      isLarge_[i] = true;
      large_.push_back(i);
      continue;
    }
    for (std::uint64_t u = lo[0]; u <= hi[0]; ++u) {
      for (std::uint64_t v = lo[1]; v <= hi[1]; ++v) {
        cells_.push_back({CellKey(u, v),
                          {p.aabbMin.x(), p.aabbMin.y(), p.aabbMin.z()},
                          {p.aabbMax.x(), p.aabbMax.y(), p.aabbMax.z()},
                          i,
                          p.collider->contactGroup(),
                          reached == 1});
      }
    }
  }
  GatherCells();
}

// Two counting passes over the entries put each cell's together, in buckets twice as many as
// the entries: a bucket holds one cell's entries, rarely two cells'.
void TriggerPairs::GatherCells() {
  bucketBits_ = 1;
  while ((std::size_t{1} << bucketBits_) < cells_.size()) ++bucketBits_;
  const std::size_t count = std::size_t{1} << bucketBits_;
  buckets_.assign(count + 1, 0);
  for (const CellEntry& e : cells_) ++buckets_[Bucket(e.cell, bucketBits_) + 1];
  for (std::size_t b = 0; b < count; ++b) buckets_[b + 1] += buckets_[b];
  gathered_.resize(cells_.size());
  for (const CellEntry& e : cells_) gathered_[buckets_[Bucket(e.cell, bucketBits_)]++] = e;
  // The filling moved each bucket's start to the next one's: shift them back.
  for (std::size_t b = count; b > 0; --b) buckets_[b] = buckets_[b - 1];
  buckets_[0] = 0;
}

// A pair reports when one side is a trigger and one side belongs to a body, never within one body
// nor within one contact group other than 0.
// In a pile every collider meets dozens of others: the test is made in the search's loops.
[[gnu::always_inline]] inline void TriggerPairs::Test(std::uint32_t ia, std::uint32_t ib) {
  const Probe& pa = probes_[ia];
  const Probe& pb = probes_[ib];
  if (!pa.trigger && !pb.trigger) return;
  if (pa.group != 0 && pa.group == pb.group) return;
  if (pa.bodyOwner == pb.bodyOwner) return;
  const ColliderProxy& a = *proxies_[ia];
  const ColliderProxy& b = *proxies_[ib];
  int decided = -1;
  if (pa.capsule && pb.capsule) {
    decided = CapsuleMiddlesOverlap(pa.middle, pb.middle);
    if (decided < 0) decided = CapsuleAxesOverlap(pa.middle, pb.middle);
  }
  if (decided == 0 || (decided < 0 && !ShapesOverlap(*a.shape, a.pose, *b.shape, b.pose))) return;
  // Proxies are in creation order.
  found_.push_back(ia < ib ? Found{ia, ib} : Found{ib, ia});
}

// A bucket holding entries of contact groups is sorted by cell and, within a cell, by group, so
// that an entry of a group passes over the rest of its group at once: one side of a fight is
// most of its pile.
void TriggerPairs::TestBucket(std::size_t begin, std::size_t end) {
  const auto first = gathered_.begin() + static_cast<std::ptrdiff_t>(begin);
  const auto last = gathered_.begin() + static_cast<std::ptrdiff_t>(end);
  if (std::any_of(first, last, [](const CellEntry& e) { return e.group != 0; })) {
    std::sort(first, last,
              [](const CellEntry& x, const CellEntry& y) { return x.cell != y.cell ? x.cell < y.cell : x.group < y.group; });
  }
  std::size_t groupEnd = begin;  // one past the run of entries sharing the current entry's cell and group
  for (std::size_t i = begin; i < end; ++i) {
    const CellEntry& a = gathered_[i];
    if (a.group != 0 && i >= groupEnd) {
      groupEnd = i + 1;
      while (groupEnd < end && gathered_[groupEnd].cell == a.cell && gathered_[groupEnd].group == a.group) ++groupEnd;
    }
    for (std::size_t j = a.group != 0 ? groupEnd : i + 1; j < end; ++j) {
      const CellEntry& b = gathered_[j];
      if (b.cell != a.cell) continue;
      if (!BoundsOverlap(a.min, a.max, b.min, b.max)) continue;
      // A pair sharing several cells is tested in one of them: the cell holding the low corner
      // of the space their bounds share. A proxy in one cell shares no other.
      if (a.onlyCell || b.onlyCell) {
        Test(a.proxy, b.proxy);
        continue;
      }
      std::uint64_t corner[2];
      for (int k = 0; k < 2; ++k) {
        corner[k] = CellIndex(std::max(a.min[axes_[k]], b.min[axes_[k]]), origin_[k], inverseCell_[k]);
      }
      if (CellKey(corner[0], corner[1]) == a.cell) Test(a.proxy, b.proxy);
    }
  }
}

void TriggerPairs::TestLarge() {
  for (const std::uint32_t l : large_) {
    const ColliderProxy& a = *proxies_[l];
    for (std::uint32_t k = 0; k < proxies_.size(); ++k) {
      if (isLarge_[k] && k <= l) continue;  // a pair of large ones is tested once
      if (BoundsOverlap(a, *proxies_[k])) Test(l, k);
    }
  }
}

void TriggerPairs::CollectBegun() {
  // Two counting passes put this step's pairs together by their earlier side.
  const std::size_t count = proxies_.size();
  firsts_.assign(count + 1, 0);
  for (const Found& f : found_) ++firsts_[f.earlier + 1];
  for (std::size_t i = 0; i < count; ++i) firsts_[i + 1] += firsts_[i];
  met_.resize(found_.size());
  for (const Found& f : found_) met_[firsts_[f.earlier]++] = proxies_[f.later];
  // The filling moved each proxy's start to the next one's: shift them back.
  for (std::size_t i = count; i > 0; --i) firsts_[i] = firsts_[i - 1];
  firsts_[0] = 0;
  fresh_.clear();
  // The pairs that began are those met at this step only. Each proxy's partners of the last
  // step are marked first. Proxies come in creation order, so sorting each one's partners sorts
  // the whole list.
  for (std::size_t i = 0; i < count; ++i) {
    ColliderProxy* p = proxies_[i];
    const std::uint64_t mark = ++stamp_;
    const auto before = metBefore_.begin() + p->metBegin;
    for (auto q = before; q != before + p->metCount; ++q) {
      if (*q) (*q)->pairMark = mark;
    }
    const auto first = static_cast<std::ptrdiff_t>(fresh_.size());
    for (std::uint32_t k = firsts_[i]; k < firsts_[i + 1]; ++k) {
      if (met_[k]->pairMark != mark) fresh_.push_back({p, met_[k]});
    }
    std::sort(fresh_.begin() + first, fresh_.end(), [](const Overlap& x, const Overlap& y) { return EarlierMade(x.b, y.b); });
    p->metBegin = firsts_[i];
    p->metCount = firsts_[i + 1] - firsts_[i];
  }
  std::swap(metBefore_, met_);
}

void TriggerPairs::Update(std::vector<ContactPair>& began) {
  found_.clear();
  LayGrid();
  for (std::size_t begin = 0; begin < gathered_.size();) {
    const std::size_t end = buckets_[Bucket(gathered_[begin].cell, bucketBits_) + 1];
    TestBucket(begin, end);
    begin = end;
  }
  TestLarge();
  CollectBegun();
  for (const Overlap& o : fresh_) {
    if (HearsFirst(*o.a, *o.b, firstHearerTag_)) {
      began.push_back({o.a, o.b});
    } else {
      began.push_back({o.b, o.a});
    }
  }
}

}  // namespace platform
