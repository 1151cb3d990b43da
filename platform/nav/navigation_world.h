#pragma once
/// The engine's navigation system: one navigation mesh (over Detour) and the crowd of agents
/// walking on it (over DetourCrowd). Agents move once per frame, in Phase::Navigation.

#include <memory>
#include <optional>

#include "platform/core/engine.h"

namespace platform {

class NavMeshAgent;
class NavMeshData;

class NavigationWorld final : public EngineSystem {
 public:
  /// An empty mesh; hooks the agents' frame into Phase::Navigation.
  explicit NavigationWorld(Engine& engine);
  /// Made and destroyed by the engine, after the scene's objects.
  ~NavigationWorld() override;

  /// Replaces the mesh (an empty `data` clears it) and re-seats every enabled agent.
  void Install(NavMeshData&& data);
  /// See `NavMesh::SamplePosition`.
  std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance) const;

  /// Enabled agents.
  std::size_t agentCount() const;

  /// Called by agents as they are enabled.
  void Add(NavMeshAgent& agent);
  /// Called by agents as they are disabled.
  void Remove(NavMeshAgent& agent);
  /// See `NavMeshAgent::Warp`.
  bool Warp(NavMeshAgent& agent, const Vec3& position);
  /// See `NavMeshAgent::velocity`.
  Vec3 VelocityOf(const NavMeshAgent& agent) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
