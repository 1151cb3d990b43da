#pragma once
// Inside the physics layer only: finds the collider pairs that overlap at this step and tells
// which of them began to overlap since the last one.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/physics/collider_proxy.h"

namespace platform {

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
  /// Room for `proxies` proxies in the search's lists, so that steps allocate nothing.
  void Reserve(std::size_t proxies);
  /// Within a pair, a side whose object carries this tag hears first; "" leaves it to the
  /// earlier-created collider.
  void SetFirstHearerTag(std::string tag) { firstHearerTag_ = std::move(tag); }
  const std::string& firstHearerTag() const { return firstHearerTag_; }

 private:
  struct Overlap {
    ColliderProxy* a;
    ColliderProxy* b;
  };
  /// A pair overlapping at this step, by index into `proxies_`, the earlier-made side first.
  struct Found {
    std::uint32_t earlier;
    std::uint32_t later;
  };
  /// One grid cell a proxy's bounds reach into, with the bounds at hand for the first test.
  struct CellEntry {
    std::uint64_t cell;
    float min[3];
    float max[3];
    std::uint32_t proxy;  // index into `proxies_`
    std::uint32_t group;  // the collider's contact group
    bool onlyCell;        // the proxy reaches into no other cell
  };
  /// What the exact test of a pair reads of a proxy, laid out together for this step: in a
  /// pile every proxy meets dozens of others.
  struct Probe {
    const SceneObject* bodyOwner;
    std::uint32_t group;
    bool trigger;
    bool capsule;
    CapsuleMiddle middle;  // for a capsule
  };

  void LayGrid();
  void GatherCells();
  void TestBucket(std::size_t begin, std::size_t end);
  void TestLarge();
  void Test(std::uint32_t a, std::uint32_t b);
  void CollectBegun();

  std::vector<ColliderProxy*> proxies_;  // in creation order of their colliders
  std::vector<Probe> probes_;            // by index into `proxies_`
  // The uniform grid of this step: cell edges, and the cells each proxy's bounds reach into,
  // gathered by a hash of the cell into buckets (`buckets_[b]` up to `buckets_[b + 1]` of
  // `gathered_`). Proxies reaching into too many cells are kept apart in `large_`.
  int axes_[2] = {0, 2};  // the axes the cells split; they span the third
  float origin_[2] = {0, 0};
  float inverseCell_[2] = {1, 1};  // one over the cells' size
  std::vector<CellEntry> cells_;
  std::vector<CellEntry> gathered_;
  std::vector<std::uint32_t> buckets_;
  int bucketBits_ = 0;
  std::vector<std::uint32_t> large_;
  std::vector<bool> isLarge_;
  std::vector<float> extents_;  // scratch for the cell size
  // The reporting pairs that overlap, in one list for every proxy so that no proxy's count of
  // partners can make a step allocate: this step's as the search finds them, then by earlier
  // side (`firsts_[i]` up to `firsts_[i + 1]` of `met_` are proxy i's later sides), and the last
  // step's, where each proxy's `metBegin` and `metCount` find its own.
  std::vector<Found> found_;
  std::vector<std::uint32_t> firsts_;
  std::vector<ColliderProxy*> met_;
  std::vector<ColliderProxy*> metBefore_;
  std::vector<Overlap> fresh_;  // pairs that began to overlap at this step
  std::uint64_t stamp_ = 0;     // marks partners while one proxy's lists are compared
  std::string firstHearerTag_;
};

}  // namespace platform
