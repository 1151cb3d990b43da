#include "platform/physics/trigger_pairs.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/physics/collider_proxy.h"

namespace platform {

namespace {

// A pair reports when one side is a trigger and one side belongs to a body, never within one body.
bool Reports(const ColliderProxy& a, const ColliderProxy& b) {
  if (!a.collider->isTrigger() && !b.collider->isTrigger()) return false;
  if (!a.bodyOwner && !b.bodyOwner) return false;
  return a.bodyOwner != b.bodyOwner;
}

// A shape lies within its bounds, so bounds that overlap by no more than this on some axis hold
// shapes that interpenetrate by no more than this: well inside the slop, they cannot overlap.
// Characters standing on a tile rest exactly on its top face, step after step; this spares
// those pairs the exact test.
constexpr btScalar kBoundsTouch = 0.5f * kTouchSlop;

bool BoundsOverlap(const ColliderProxy& a, const ColliderProxy& b) {
  for (int axis = 0; axis < 3; ++axis) {
    if (std::min(a.aabbMax[axis], b.aabbMax[axis]) - std::max(a.aabbMin[axis], b.aabbMin[axis]) <= kBoundsTouch) return false;
  }
  return true;
}

bool HearsFirst(const ColliderProxy& a, const ColliderProxy& b, const std::string& firstTag) {
  if (!firstTag.empty()) {
    const bool aTagged = a.collider->gameObject().CompareTag(firstTag);
    const bool bTagged = b.collider->gameObject().CompareTag(firstTag);
    if (aTagged != bTagged) return aTagged;
  }
  return a.order < b.order;
}

// Whether `a` and `b` overlapped at the last step. From one step to the next the sweep meets
// pairs in nearly the same order, so `a`'s list is searched from just past the partner found
// in it last; a pair whose two sides swapped places in the sweep is on the other's list.
bool MetBefore(const ColliderProxy& a, const ColliderProxy& b, std::size_t& cursor) {
  const std::vector<ColliderProxy*>& met = a.metBefore;
  for (std::size_t n = 0, k = cursor; n < met.size(); ++n, ++k) {
    if (k >= met.size()) k = 0;
    if (met[k] == &b) {
      cursor = k + 1;
      return true;
    }
  }
  return std::find(b.metBefore.begin(), b.metBefore.end(), &a) != b.metBefore.end();
}

}  // namespace

void TriggerPairs::Add(ColliderProxy& proxy) { sweep_.push_back(&proxy); }

void TriggerPairs::Remove(ColliderProxy& proxy) {
  sweep_.erase(std::find(sweep_.begin(), sweep_.end(), &proxy));
  // A proxy made later at the same address must not inherit these overlaps.
  for (ColliderProxy* p : sweep_) std::erase(p->metBefore, &proxy);
}

void TriggerPairs::SortSweep() {
  // Sweep along the axis the colliders spread most on, so few bounds overlap on it. The low
  // corners spread as the colliders do; which axis is swept changes the work, not the pairs.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  btVector3 hi = -lo;
  for (const ColliderProxy* p : sweep_) {
    lo.setMin(p->aabbMin);
    hi.setMax(p->aabbMin);
  }
  const int axis = sweep_.empty() ? axis_ : (hi - lo).maxAxis();
  auto before = [axis](const ColliderProxy* a, const ColliderProxy* b) { return a->aabbMin[axis] < b->aabbMin[axis]; };
  if (axis != axis_) {
    axis_ = axis;
    std::sort(sweep_.begin(), sweep_.end(), before);
    return;
  }
  // From one step to the next the order barely changes: insertion sort is close to linear.
  for (std::size_t i = 1; i < sweep_.size(); ++i) {
    ColliderProxy* p = sweep_[i];
    std::size_t j = i;
    for (; j > 0 && before(p, sweep_[j - 1]); --j) sweep_[j] = sweep_[j - 1];
    sweep_[j] = p;
  }
}

void TriggerPairs::Update(std::vector<ContactPair>& began) {
  SortSweep();
  fresh_.clear();
  const int axis = axis_;
  for (std::size_t i = 0; i < sweep_.size(); ++i) {
    ColliderProxy& a = *sweep_[i];
    a.metNow.clear();
    std::size_t cursor = 0;
    for (std::size_t j = i + 1; j < sweep_.size(); ++j) {
      ColliderProxy& b = *sweep_[j];
      if (b.aabbMin[axis] > a.aabbMax[axis]) break;
      if (!BoundsOverlap(a, b) || !Reports(a, b) || !ShapesOverlap(*a.shape, a.pose, *b.shape, b.pose)) continue;
      a.metNow.push_back(&b);
      if (MetBefore(a, b, cursor)) continue;
      const bool aEarlier = a.order < b.order;
      fresh_.push_back({aEarlier ? Key{a.order, b.order} : Key{b.order, a.order}, &a, &b});
    }
  }
  for (ColliderProxy* p : sweep_) std::swap(p->metBefore, p->metNow);

  std::sort(fresh_.begin(), fresh_.end(), [](const Overlap& x, const Overlap& y) { return x.key < y.key; });
  for (const Overlap& o : fresh_) {
    if (HearsFirst(*o.a, *o.b, firstHearerTag_)) {
      began.push_back({o.a, o.b});
    } else {
      began.push_back({o.b, o.a});
    }
  }
}

}  // namespace platform
