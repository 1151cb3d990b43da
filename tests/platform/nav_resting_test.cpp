// Leaving resting groups out of a crowd step changes nothing: two crowds made alike, one stepped
// whole and one stepped with its resting groups left out, stay identical bit for bit while
// groups settle, a walker wakes one by passing through it and agents come and go. A floor packed
// fuller than its agents have room for comes to rest all the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/nav/grid_mesh_builder.h"
#include "platform/nav/resting_groups.h"

using namespace platform;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct FreeMesh {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct FreeQuery {
  void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};
struct FreeCrowd {
  void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

// A flat square floor, 20 x 20 unless told, and the same agents in two crowds on it.
class TwinCrowds : public ::testing::Test {
 protected:
  static constexpr int kCapacity = 256;

  explicit TwinCrowds(float floorSide = 20) : floorSide_(floorSide) {}

  void SetUp() override {
    const WalkableBox floor{glm::scale(glm::translate(Mat4(1.0f), Vec3(0, -0.5f, 0)), Vec3(floorSide_, 1, floorSide_))};
    NavMeshData data;
    ASSERT_EQ(BuildGridMesh(std::span(&floor, 1), MeshBuildSettings{}, data), GridBuild::Done);
    dtNavMeshParams params{};
    params.orig[0] = params.orig[2] = -1000;
    params.tileWidth = params.tileHeight = 2000;
    params.maxTiles = 1;
    params.maxPolys = 1024;
    ASSERT_TRUE(dtStatusSucceed(mesh->init(&params)));
    const int size = data.size();
    ASSERT_TRUE(dtStatusSucceed(mesh->addTile(data.Release(), size, DT_TILE_FREE_DATA, 0, nullptr)));
    ASSERT_TRUE(dtStatusSucceed(query->init(mesh.get(), 256)));
    for (auto* crowd : {whole.get(), skipping.get()}) ASSERT_TRUE(crowd->init(kCapacity, 0.5f, mesh.get()));
  }

  int Add(float x, float z, float radius = 0.18f) {
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = 1.1f;
    p.maxAcceleration = 20;
    p.maxSpeed = 4;
    p.collisionQueryRange = p.radius * 4;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    const float at[3] = {x, 0, z};
    const int a = whole->addAgent(at, &p);
    const int b = skipping->addAgent(at, &p);
    EXPECT_EQ(a, b);
    groups.Forget(b);
    return a;
  }
  void Send(int agent, float x, float z) {
    const float to[3] = {x, 0, z};
    const float reach[3] = {1, 1, 1};
    dtPolyRef ref = 0;
    float point[3];
    ASSERT_TRUE(dtStatusSucceed(query->findNearestPoly(to, reach, &filter, &ref, point)));
    whole->requestMoveTarget(agent, ref, point);
    skipping->requestMoveTarget(agent, ref, point);
  }
  void Stop(int agent) {
    whole->resetMoveTarget(agent);
    skipping->resetMoveTarget(agent);
  }
  void Remove(int agent) {
    whole->removeAgent(agent);
    skipping->removeAgent(agent);
    groups.Forget(agent);
  }
  // The whole crowd's step: Detour's, then every agent standing still with no destination that
  // it only nudged put back where it stood.
  void StepWhole() {
    struct Stand {
      bool still;
      float npos[3], corridorPos[3], boundaryCenter[3];
      dtPolyRef poly;
    };
    std::vector<Stand> before(static_cast<std::size_t>(whole->getAgentCount()));
    for (int i = 0; i < whole->getAgentCount(); ++i) {
      const dtCrowdAgent& ag = *whole->getAgent(i);
      Stand& s = before[static_cast<std::size_t>(i)];
      s.still = ag.active && ag.targetState == DT_CROWDAGENT_TARGET_NONE && Zero(ag.vel) && Zero(ag.nvel) && Zero(ag.dvel);
      std::memcpy(s.npos, ag.npos, sizeof s.npos);
      std::memcpy(s.corridorPos, ag.corridor.getPos(), sizeof s.corridorPos);
      std::memcpy(s.boundaryCenter, ag.boundary.getCenter(), sizeof s.boundaryCenter);
      s.poly = ag.corridor.getFirstPoly();
    }
    whole->update(kDt, nullptr);
    for (int i = 0; i < whole->getAgentCount(); ++i) {
      dtCrowdAgent& ag = *whole->getEditableAgent(i);
      const Stand& s = before[static_cast<std::size_t>(i)];
      if (!s.still || ag.targetState != DT_CROWDAGENT_TARGET_NONE || !Zero(ag.vel) || !Zero(ag.nvel) || !Zero(ag.dvel)) continue;
      if (std::memcmp(s.boundaryCenter, ag.boundary.getCenter(), sizeof s.boundaryCenter) != 0) continue;
      const float moved = std::hypot(ag.npos[0] - s.npos[0], ag.npos[1] - s.npos[1], ag.npos[2] - s.npos[2]);
      if (!(moved < RestingGroups::kSettle)) continue;
      std::memcpy(ag.npos, s.npos, sizeof s.npos);
      ag.corridor.reset(s.poly, s.corridorPos);
    }
  }
  static bool Zero(const float* v) {
    const float zero[3] = {0, 0, 0};
    return std::memcmp(v, zero, sizeof zero) == 0;
  }
  // One step of each; false at the first agent that differs.
  bool Step() {
    StepWhole();
    lastLeftOut = groups.Step(*skipping, kDt);
    leftOut += lastLeftOut;
    for (int i = 0; i < whole->getAgentCount(); ++i) {
      const dtCrowdAgent& a = *whole->getAgent(i);
      const dtCrowdAgent& b = *skipping->getAgent(i);
      if (a.active != b.active) return false;
      if (!a.active) continue;
      if (std::memcmp(a.npos, b.npos, sizeof a.npos) != 0 || std::memcmp(a.vel, b.vel, sizeof a.vel) != 0 || a.state != b.state ||
          a.targetState != b.targetState) {
        ADD_FAILURE() << "agent " << i << " differs";
        return false;
      }
    }
    return true;
  }
  bool Run(int steps) {
    for (int i = 0; i < steps; ++i) {
      if (!Step()) return false;
    }
    return true;
  }

  // Two seconds for everyone to settle, then `walker` walks to (x, z) and stops there; some
  // must rest before it sets off and after it stops.
  void SettleThenWalkThrough(int walker, float x, float z) {
    ASSERT_TRUE(Run(120));
    const int settledLeftOut = leftOut;
    EXPECT_GT(settledLeftOut, 0) << "nobody rested while nothing moved";
    Send(walker, x, z);
    ASSERT_TRUE(Run(240));
    Stop(walker);
    ASSERT_TRUE(Run(120));
    EXPECT_GT(leftOut, settledLeftOut) << "nobody rested once the walker had stopped";
  }

  std::unique_ptr<dtNavMesh, FreeMesh> mesh{dtAllocNavMesh()};
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query{dtAllocNavMeshQuery()};
  std::unique_ptr<dtCrowd, FreeCrowd> whole{dtAllocCrowd()};
  std::unique_ptr<dtCrowd, FreeCrowd> skipping{dtAllocCrowd()};
  dtQueryFilter filter;
  RestingGroups groups;
  int leftOut = 0;
  int lastLeftOut = 0;

 private:
  float floorSide_;
};

// A small floor, for more agents than have room to stand apart on it.
class PackedTwinCrowds : public TwinCrowds {
 protected:
  PackedTwinCrowds() : TwinCrowds(4) {}
};

TEST_F(TwinCrowds, GroupsSettleRestAndWakeExactlyAsAWholeStepWould) {
  // A packed block that pushes itself apart before it settles, and a loose one far off that is
  // at rest from the start.
  for (int i = 0; i < 12; ++i) Add(-0.45f + 0.3f * static_cast<float>(i % 4), -0.3f + 0.3f * static_cast<float>(i / 4));
  for (int i = 0; i < 6; ++i) Add(6 + 0.5f * static_cast<float>(i % 3), 0.5f * static_cast<float>(i / 3));
  // The walker goes through the block and stops short of the loose group.
  SettleThenWalkThrough(Add(-8, 0.05f), 4.5f, 0.05f);
}

TEST_F(PackedTwinCrowds, AFloorPackedTenToASquareUnitComesToRestCloseToWhereDetourAloneWouldStandIt) {
  // The same agents in a crowd stepped by Detour alone, which never stops nudging them.
  std::unique_ptr<dtCrowd, FreeCrowd> plain{dtAllocCrowd()};
  ASSERT_TRUE(plain->init(kCapacity, 0.5f, mesh.get()));
  unsigned seed = 1;
  const auto unit = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
  };
  constexpr int kPacked = 160;
  for (int i = 0; i < kPacked; ++i) {
    const int square = i / 10;
    const float at[3] = {-2 + static_cast<float>(square % 4) + unit(), 0, -2 + static_cast<float>(square / 4) + unit()};
    const int index = Add(at[0], at[2]);
    ASSERT_EQ(plain->addAgent(at, &whole->getAgent(index)->params), index);
  }
  for (int i = 0; i < 180; ++i) {
    ASSERT_TRUE(Step());
    plain->update(kDt, nullptr);
  }
  EXPECT_EQ(lastLeftOut, kPacked) << "the floor still creeps after three seconds";
  float apart = 0;
  for (int i = 0; i < kPacked; ++i) apart = std::max(apart, dtVdist(whole->getAgent(i)->npos, plain->getAgent(i)->npos));
  EXPECT_LT(apart, 0.01f) << "held that far from where the pushes would have them";
}

TEST_F(TwinCrowds, AgentsOfUnlikeSizesRestAndWakeExactlyAsAWholeStepWould) {
  // Small agents packed round two wide ones, whose reach is far longer than theirs.
  for (int i = 0; i < 16; ++i) Add(-0.6f + 0.4f * static_cast<float>(i % 4), -0.6f + 0.4f * static_cast<float>(i / 4));
  Add(0.1f, 0.1f, 0.45f);
  Add(2.5f, 0, 0.45f);
  SettleThenWalkThrough(Add(-8, 0.2f), 6, 0.2f);
}

TEST_F(TwinCrowds, AGroupThatLosesOrGainsAMemberIsSteppedAgain) {
  std::vector<int> block;
  for (int i = 0; i < 9; ++i) block.push_back(Add(0.3f * static_cast<float>(i % 3), 0.3f * static_cast<float>(i / 3)));
  ASSERT_TRUE(Run(120));
  // The centre of the block goes: those around it have room to spread into.
  Remove(block[4]);
  ASSERT_TRUE(Run(120));
  // A newcomer lands on the block's edge, overlapping it.
  Add(0.7f, 0.3f);
  ASSERT_TRUE(Run(120));
}

}  // namespace
