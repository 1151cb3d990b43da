#pragma once
// Inside the navigation layer only: the groups of seated agents a crowd step can leave out.
//
// An agent with no destination that a step left exactly as it was sits at a fixed point of
// the step: with the same neighbours, themselves unchanged, the next step computes the same
// nothing again. What an agent's step reads is itself and the agents within its query range,
// and their steps in turn read theirs, so the unit that can be left out is a group: agents
// linked by being within range of one another, every one of them at rest, with the same
// members as at the last step. A crowd of bystanders standing in formation is such a group
// most of the time, and stepping it costs as much as stepping a crowd on the move.
//
// Agents packed closer than their radii push one another apart by less and less at each step,
// and in floating point the last of those pushes never quite stop: a group with one creeping
// member never rests. So the step holds still an agent standing with no destination that it
// would only nudge by less than `kSettle`, leaving everything else about it as it was; that
// hold is part of the step, and the fixed points above are fixed points of the step with it.

#include <cstdint>
#include <vector>

#include <DetourCrowd.h>

namespace platform {

class RestingGroups {
 public:
  /// Below this distance (world units) a push does not move an agent that stands still: well
  /// under what shows on screen, and well over the rounding that keeps packed agents creeping.
  static constexpr float kSettle = 1e-4f;

  /// One step of `crowd`, as `crowd.update(dt)` would make it, then with every agent standing
  /// still that the step only nudged by less than `kSettle` put back where it stood; the agents
  /// whose whole group is at rest are left out. Returns how many were left out.
  int Step(dtCrowd& crowd, float dt);
  /// The agent at `index` was seated, taken off or replaced: nothing is known about it.
  void Forget(int index);
  /// The crowd was made anew: nothing is known about any agent.
  void ForgetAll();
  /// Room for a crowd of `capacity` agents, so that its steps allocate nothing.
  void Reserve(int capacity);

 private:
  // What a step reads or writes of an agent with no destination, compared bit for bit.
  struct Snapshot {
    float npos[3], vel[3], nvel[3], dvel[3], boundaryCenter[3], corridorPos[3];
    float desiredSpeed, radius, height, maxAcceleration, maxSpeed, collisionQueryRange, separationWeight;
    std::uint32_t firstPoly, updateFlags, avoidanceType, filterType, state, targetState;

    static Snapshot Of(const dtCrowdAgent& ag);
    bool operator==(const Snapshot& other) const;
  };

  struct AgentRecord {
    bool sampled = false;    // this step found it with no destination, as `before` shows
    bool known = false;      // the last step was recorded for this agent, in `after`
    bool unchanged = false;  // and left it exactly as it found it
    bool calm = false;       // sampled, and unchanged since the last step
    Snapshot after{};        // as the last step left it
    Snapshot before{};       // as this step finds it
    int group = -1;          // its group at the last step (-1: none worked out)
    int groupSize = 0;
  };

  // The agents of one cell, `cells_[begin]` up to `cells_[end]`.
  struct Run {
    std::int64_t key;
    std::size_t begin, end;
  };

  const std::vector<bool>& Find(dtCrowd& crowd);
  void Settle(dtCrowd& crowd);
  void Record();
  void FormGroups();

  // An agent in the grid, with what linking reads of it at hand.
  struct Cell {
    std::int64_t key;
    std::int64_t cx, cz;
    float x, z;
    float reach;  // its query range and the slack
    int index;
  };
  static constexpr int kUnseen = -2;

  void LinkRuns(const Run& a, const Run& b, bool whole);
  bool Link(const Cell& a, const Cell& b);
  void Join(int a, int b);
  int Root(int index);

  std::vector<AgentRecord> agents_;                          // by crowd index
  std::vector<std::pair<int, const dtCrowdAgent*>> active_;  // this step's agents
  std::vector<bool> resting_;
  // Scratch, kept to spare allocations: union-find over crowd indices, groups' verdicts, cells.
  std::vector<int> parent_;
  std::vector<int> size_;
  std::vector<bool> restless_;
  std::vector<int> lastGroup_;
  std::vector<Cell> cells_;
  std::vector<Run> runs_;
};

}  // namespace platform
