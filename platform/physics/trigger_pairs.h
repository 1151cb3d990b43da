#pragma once
// Inside the physics layer only: finds the collider pairs that overlap at this step and tells
// which of them began to overlap since the last one.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ColliderProxy;

/// A pair that began to overlap; `first` hears of it first.
struct ContactPair {
  ColliderProxy* first;
  ColliderProxy* second;
};

class TriggerPairs {
 public:
  /// A proxy joins the pair search.
  void Add(ColliderProxy& proxy);
  /// Drops the proxy and forgets its overlaps, so it reports them again if it comes back.
  void Remove(ColliderProxy& proxy);
  /// Finds the reporting pairs that overlap at the proxies' current poses and appends those
  /// that did not overlap at the last call, in creation order of their colliders.
  void Update(std::vector<ContactPair>& began);
  /// Within a pair, a side whose object carries this tag hears first; "" leaves it to the
  /// earlier-created collider.
  void SetFirstHearerTag(std::string tag) { firstHearerTag_ = std::move(tag); }
  const std::string& firstHearerTag() const { return firstHearerTag_; }

 private:
  struct Key {
    std::uint64_t low;
    std::uint64_t high;
    friend bool operator==(const Key&, const Key&) = default;
    friend auto operator<=>(const Key&, const Key&) = default;
  };
  struct Overlap {
    Key key;
    ColliderProxy* a;
    ColliderProxy* b;
  };

  void SortSweep();

  std::vector<ColliderProxy*> sweep_;  // sorted by the low end of the bounds on `axis_`
  int axis_ = 2;
  std::vector<Overlap> fresh_;  // pairs that began to overlap at this step
  std::string firstHearerTag_;
};

}  // namespace platform
