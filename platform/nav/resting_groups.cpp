#include "platform/nav/resting_groups.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform {

namespace {

void Copy3(float* to, const float* from) { std::memcpy(to, from, 3 * sizeof(float)); }

// Detour lists a neighbour when the distance between centres is within the query range; a
// little more than that links the group, so rounding never splits one Detour sees as linked.
constexpr float kReachSlack = 1e-3f;

// Column-major, so that the cells of one column sit together in key order.
std::int64_t CellKey(std::int64_t x, std::int64_t z) { return x * (std::int64_t{1} << 32) + z; }

// The diagonal of a square cell, over its side, rounded up.
constexpr float kDiagonal = 1.4143f;

// Far or broken positions are kept out of the grid (their cell would not fit its key); an
// agent there never rests.
bool Placeable(const dtCrowdAgent& ag) {
  constexpr float kFar = 1e6f;  // with cells of at least kReachSlack, a cell index stays below 2^31
  return std::abs(ag.npos[0]) < kFar && std::abs(ag.npos[2]) < kFar;
}

}  // namespace

static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "snapshots hold 32-bit polygon references");

RestingGroups::Snapshot RestingGroups::Snapshot::Of(const dtCrowdAgent& ag) {
  Snapshot s{};
  Copy3(s.npos, ag.npos);
  Copy3(s.vel, ag.vel);
  Copy3(s.nvel, ag.nvel);
  Copy3(s.dvel, ag.dvel);
  Copy3(s.boundaryCenter, ag.boundary.getCenter());
  Copy3(s.corridorPos, ag.corridor.getPos());
  s.desiredSpeed = ag.desiredSpeed;
  s.radius = ag.params.radius;
  s.height = ag.params.height;
  s.maxAcceleration = ag.params.maxAcceleration;
  s.maxSpeed = ag.params.maxSpeed;
  s.collisionQueryRange = ag.params.collisionQueryRange;
  s.separationWeight = ag.params.separationWeight;
  s.firstPoly = ag.corridor.getFirstPoly();
  s.updateFlags = ag.params.updateFlags;
  s.avoidanceType = ag.params.obstacleAvoidanceType;
  s.filterType = ag.params.queryFilterType;
  s.state = ag.state;
  s.targetState = ag.targetState;
  return s;
}

// Bit for bit: a zero's sign or a NaN's payload can steer a step as well as any other value.
bool RestingGroups::Snapshot::operator==(const Snapshot& other) const {
  static_assert(sizeof(Snapshot) == 31 * 4, "no padding between the compared fields");
  return std::memcmp(this, &other, sizeof(Snapshot)) == 0;
}

// Resting agents sit the step out in the state Detour gives agents crossing an off-mesh link:
// skipped by every part of the step, still seen by the others (though none is in their reach).
int RestingGroups::Step(dtCrowd& crowd, float dt) {
  const std::vector<bool>& resting = Find(crowd);
  int leftOut = 0;
  for (const auto& [i, ag] : active_) {
    if (!resting[i]) continue;
    crowd.getEditableAgent(i)->state = DT_CROWDAGENT_STATE_OFFMESH;
    ++leftOut;
  }
  crowd.update(dt, nullptr);
  for (const auto& [i, ag] : active_) {
    if (resting[i]) crowd.getEditableAgent(i)->state = DT_CROWDAGENT_STATE_WALKING;
  }
  Settle(crowd);
  Record();
  return leftOut;
}

void RestingGroups::Reserve(int capacity) {
  const auto n = static_cast<std::size_t>(capacity);
  agents_.reserve(n);
  active_.reserve(n);
  resting_.reserve(n);
  parent_.reserve(n);
  size_.reserve(n);
  restless_.reserve(n);
  lastGroup_.reserve(n);
  cells_.reserve(n);
  runs_.reserve(n);
}

const std::vector<bool>& RestingGroups::Find(dtCrowd& crowd) {
  const int n = crowd.getAgentCount();
  agents_.resize(n);
  resting_.assign(n, false);
  const std::size_t lastCount = active_.size();
  active_.clear();
  bool anyStill = false;
  bool allCalm = true;
  for (int i = 0; i < n; ++i) {
    const dtCrowdAgent* ag = crowd.getAgent(i);
    AgentRecord& rec = agents_[i];
    if (!ag->active) {
      rec = AgentRecord{};
      continue;
    }
    active_.emplace_back(i, ag);
    // Only an agent with no destination can rest; the others need no record.
    rec.sampled = ag->targetState == DT_CROWDAGENT_TARGET_NONE;
    if (!rec.sampled) {
      rec.known = false;
      rec.calm = false;
      allCalm = false;
      continue;
    }
    rec.before = Snapshot::Of(*ag);
    anyStill = anyStill || (rec.known && rec.unchanged);
    // Calm: a step, then the game, left it as it was, and it is not going anywhere.
    rec.calm =
        rec.known && rec.unchanged && rec.before == rec.after && ag->state == DT_CROWDAGENT_STATE_WALKING && Placeable(*ag);
    allCalm = allCalm && rec.calm && rec.group >= 0;
  }
  // Nobody can rest this step; the groups are worked out again once someone stands still.
  if (!anyStill) {
    for (AgentRecord& rec : agents_) rec.group = -1;
    return resting_;
  }
  // Everyone as they were, and nobody came or went since the groups were last worked out
  // (a newcomer is not yet known): the groups are the same and all of them rest.
  if (allCalm && active_.size() == lastCount) {
    for (const auto& [i, ag] : active_) resting_[i] = true;
    return resting_;
  }
  FormGroups();

  // A group rests when every member is calm and it has exactly the members it had at the
  // last step.
  restless_.assign(n, false);
  lastGroup_.assign(n, kUnseen);
  for (const auto& [i, ag] : active_) {
    const AgentRecord& rec = agents_[i];
    const int root = Root(i);
    if (lastGroup_[root] == kUnseen) lastGroup_[root] = rec.group;
    if (!rec.calm || rec.group < 0 || rec.group != lastGroup_[root] || rec.groupSize != size_[root]) restless_[root] = true;
  }
  for (const auto& [i, ag] : active_) {
    const int root = Root(i);
    resting_[i] = !restless_[root];
    agents_[i].group = root;
    agents_[i].groupSize = size_[root];
  }
  return resting_;
}

// Held: an agent that had no destination and no velocity before the step and still has
// none, that the step only moved (along the mesh, by less than kSettle) and left as it was in
// every other way, goes back to where it stood, on the polygon it stood on.
void RestingGroups::Settle(dtCrowd& crowd) {
  for (const auto& [i, ag] : active_) {
    const AgentRecord& rec = agents_[i];
    if (!rec.sampled || resting_[i] || ag->targetState != DT_CROWDAGENT_TARGET_NONE) continue;
    const Snapshot& before = rec.before;
    if (before.vel[0] != 0 || before.vel[1] != 0 || before.vel[2] != 0) continue;
    Snapshot held = Snapshot::Of(*ag);
    const float dx = held.npos[0] - before.npos[0], dy = held.npos[1] - before.npos[1], dz = held.npos[2] - before.npos[2];
    if (!(dx * dx + dy * dy + dz * dz < kSettle * kSettle)) continue;
    Copy3(held.npos, before.npos);
    Copy3(held.corridorPos, before.corridorPos);
    held.firstPoly = before.firstPoly;
    if (!(held == before)) continue;
    dtCrowdAgent& edit = *crowd.getEditableAgent(i);
    Copy3(edit.npos, before.npos);
    edit.corridor.reset(before.firstPoly, before.corridorPos);
  }
}

void RestingGroups::Record() {
  for (const auto& [i, ag] : active_) {
    AgentRecord& rec = agents_[i];
    rec.known = rec.sampled && ag->targetState == DT_CROWDAGENT_TARGET_NONE;
    if (!rec.known) continue;
    rec.after = Snapshot::Of(*ag);
    rec.unchanged = rec.after == rec.before;
  }
}

void RestingGroups::Forget(int index) {
  if (index >= 0 && index < static_cast<int>(agents_.size())) agents_[index] = AgentRecord{};
}

void RestingGroups::ForgetAll() {
  agents_.clear();
  active_.clear();
}

// Links every two agents within query range of one another (the larger range of the two),
// through a grid of cells half as wide as the largest range: only the cells within two of an
// agent's own can hold anyone in reach. Cells are sorted column by column, so each cell looks
// forward at the two above it in its column, then at five cells in each of the next two columns.
//
// When the ranges are alike (the shortest at least 0.71 of the longest), everyone in a cell is
// in reach of everyone else there: the cell is linked whole, and two cells already in one group
// are passed over, which keeps a crowd packed into few cells from costing every pair in them.
void RestingGroups::FormGroups() {
  const int n = static_cast<int>(agents_.size());
  parent_.resize(n);
  size_.assign(n, 1);
  for (int i = 0; i < n; ++i) parent_[i] = i;
  float least = std::numeric_limits<float>::max(), most = 0;
  for (const auto& [i, ag] : active_) {
    least = std::min(least, ag->params.collisionQueryRange + kReachSlack);
    most = std::max(most, ag->params.collisionQueryRange + kReachSlack);
  }
  const float cell = std::max(most / 2, kReachSlack);
  const bool wholeCells = cell * kDiagonal <= least;
  cells_.clear();
  for (const auto& [i, ag] : active_) {
    if (!Placeable(*ag)) continue;
    const auto cx = static_cast<std::int64_t>(std::floor(ag->npos[0] / cell));
    const auto cz = static_cast<std::int64_t>(std::floor(ag->npos[2] / cell));
    const float reach = ag->params.collisionQueryRange + kReachSlack;
    cells_.push_back({CellKey(cx, cz), cx, cz, ag->npos[0], ag->npos[2], reach, i});
  }
  std::sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) { return a.key < b.key; });
  runs_.clear();
  for (std::size_t c = 0; c < cells_.size(); ++c) {
    if (c == 0 || cells_[c].key != cells_[c - 1].key) runs_.push_back({cells_[c].key, c, c});
    runs_.back().end = c + 1;
  }
  for (auto run = runs_.begin(); run != runs_.end(); ++run) {
    const Cell& first = cells_[run->begin];
    if (wholeCells) {
      for (std::size_t c = run->begin + 1; c < run->end; ++c) Join(first.index, cells_[c].index);
    } else {
      for (std::size_t a = run->begin; a < run->end; ++a) {
        for (std::size_t b = a + 1; b < run->end; ++b) Link(cells_[a], cells_[b]);
      }
    }
    const auto linkRuns = [&](std::int64_t from, std::int64_t to) {
      auto other = std::lower_bound(run + 1, runs_.end(), from, [](const Run& r, std::int64_t key) { return r.key < key; });
      for (; other != runs_.end() && other->key <= to; ++other) LinkRuns(*run, *other, wholeCells);
    };
    linkRuns(CellKey(first.cx, first.cz + 1), CellKey(first.cx, first.cz + 2));
    for (std::int64_t dx = 1; dx <= 2; ++dx) linkRuns(CellKey(first.cx + dx, first.cz - 2), CellKey(first.cx + dx, first.cz + 2));
  }
}

// Two whole cells need one link between them, and none once they are in one group.
void RestingGroups::LinkRuns(const Run& a, const Run& b, bool whole) {
  if (whole && Root(cells_[a.begin].index) == Root(cells_[b.begin].index)) return;
  for (std::size_t i = a.begin; i < a.end; ++i) {
    for (std::size_t j = b.begin; j < b.end; ++j) {
      if (Link(cells_[i], cells_[j]) && whole) return;
    }
  }
}

bool RestingGroups::Link(const Cell& a, const Cell& b) {
  const float reach = std::max(a.reach, b.reach);
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  if (dx * dx + dz * dz > reach * reach) return false;
  Join(a.index, b.index);
  return true;
}

void RestingGroups::Join(int a, int b) {
  const int ra = Root(a);
  const int rb = Root(b);
  if (ra == rb) return;
  const int big = size_[ra] >= size_[rb] ? ra : rb;
  const int small = big == ra ? rb : ra;
  parent_[small] = big;
  size_[big] += size_[small];
}

int RestingGroups::Root(int index) {
  while (parent_[index] != index) {
    parent_[index] = parent_[parent_[index]];
    index = parent_[index];
  }
  return index;
}

}  // namespace platform
