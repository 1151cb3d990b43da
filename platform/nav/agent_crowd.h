#pragma once
// Inside the navigation layer only: the enabled agents and the DetourCrowd that moves the ones
// seated on the mesh.

#include <memory>
#include <vector>

#include <DetourCrowd.h>

#include "platform/core/math.h"
#include "platform/nav/resting_groups.h"

namespace platform {

class NavMeshAgent;

/// Seats enabled agents on the mesh and moves them once per frame.
class AgentCrowd {
 public:
  /// No agents yet; the crowd itself is made when the first one is seated.
  AgentCrowd(dtNavMesh& mesh, dtNavMeshQuery& query);
  /// Leaves every agent off the mesh.
  ~AgentCrowd();
  AgentCrowd(const AgentCrowd&) = delete;
  AgentCrowd& operator=(const AgentCrowd&) = delete;

  /// An agent was enabled: it is seated where its object stands, if the mesh is in reach.
  void Add(NavMeshAgent& agent);
  /// An agent was disabled.
  void Remove(NavMeshAgent& agent);
  /// Seats the agent at rest on the mesh point nearest `position` and moves its object there.
  bool Warp(NavMeshAgent& agent, const Vec3& position);
  /// The mesh changed: every agent is seated again where it stands, keeping its motion.
  void ReseatAll();
  /// One frame: warps agents the game moved, applies changed settings and destinations, moves
  /// the seated agents and writes their transforms.
  void Update(float dt);
  /// Enabled agents, seated or not.
  std::size_t agentCount() const { return agents_.size(); }
  /// The agent's velocity; zero off the mesh.
  Vec3 VelocityOf(const NavMeshAgent& agent) const;

 private:
  struct FreeCrowd {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
  };

  bool Seat(NavMeshAgent& agent, const Vec3& position, bool keepMotion);
  void Unseat(NavMeshAgent& agent);
  void Recreate(int capacity, float maxRadius);
  dtCrowdAgentParams ParamsOf(const NavMeshAgent& agent) const;
  void ApplySettings(NavMeshAgent& agent);
  void ApplyDestination(NavMeshAgent& agent);
  void Approach(const NavMeshAgent& agent, dtCrowdAgent& state);
  static unsigned char FlagsOf(const NavMeshAgent& agent, bool finalStretch);
  void WriteTransform(NavMeshAgent& agent, const dtCrowdAgent& state, float dt);

  dtNavMesh& mesh_;
  dtNavMeshQuery& query_;
  dtQueryFilter filter_;
  std::unique_ptr<dtCrowd, FreeCrowd> crowd_;
  int capacity_ = 0;
  float maxRadius_ = 0;
  int seated_ = 0;
  RestingGroups resting_;              // of crowd_, so forgotten whenever it is made again
  std::vector<NavMeshAgent*> agents_;  // enabled agents, in the order they were enabled
};

}  // namespace platform
