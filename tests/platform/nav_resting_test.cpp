// Leaving resting groups out of a crowd step changes nothing: two crowds made alike, one stepped
// whole and one stepped with its resting groups left out, stay identical bit for bit while
// groups settle, a walker wakes one by passing through it and agents come and go.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <vector>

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

// A flat 20 x 20 floor, and the same agents in two crowds on it.
class TwinCrowds : public ::testing::Test {
 protected:
  void SetUp() override {
    const WalkableBox floor{glm::scale(glm::translate(Mat4(1.0f), Vec3(0, -0.5f, 0)), Vec3(20, 1, 20))};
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
    for (auto* crowd : {whole.get(), skipping.get()}) ASSERT_TRUE(crowd->init(64, 0.5f, mesh.get()));
  }

  int Add(float x, float z) {
    dtCrowdAgentParams p{};
    p.radius = 0.18f;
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
  // One step of each; false at the first agent that differs.
  bool Step() {
    whole->update(kDt, nullptr);
    leftOut += groups.Step(*skipping, kDt);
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

  std::unique_ptr<dtNavMesh, FreeMesh> mesh{dtAllocNavMesh()};
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query{dtAllocNavMeshQuery()};
  std::unique_ptr<dtCrowd, FreeCrowd> whole{dtAllocCrowd()};
  std::unique_ptr<dtCrowd, FreeCrowd> skipping{dtAllocCrowd()};
  dtQueryFilter filter;
  RestingGroups groups;
  int leftOut = 0;
};

TEST_F(TwinCrowds, GroupsSettleRestAndWakeExactlyAsAWholeStepWould) {
  // A packed block that pushes itself apart before it settles, and a loose one far off that is
  // at rest from the start.
  for (int i = 0; i < 12; ++i) Add(-0.45f + 0.3f * static_cast<float>(i % 4), -0.3f + 0.3f * static_cast<float>(i / 4));
  for (int i = 0; i < 6; ++i) Add(6 + 0.5f * static_cast<float>(i % 3), 0.5f * static_cast<float>(i / 3));
  const int walker = Add(-8, 0.05f);
  ASSERT_TRUE(Run(120));
  const int settledLeftOut = leftOut;
  EXPECT_GT(settledLeftOut, 0) << "nobody rested while nothing moved";

  // The walker goes through the block and stops short of the loose group.
  Send(walker, 4.5f, 0.05f);
  ASSERT_TRUE(Run(240));
  Stop(walker);
  ASSERT_TRUE(Run(120));
  EXPECT_GT(leftOut, settledLeftOut) << "nobody rested once the walker had stopped";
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
