#include "platform/nav/agent_crowd.h"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nearest_poly.h"

namespace platform {

namespace {

const float kSeatReach[3] = {0.5f, 1.0f, 0.5f};    // documented on NavMeshAgent
const float kTargetReach[3] = {2.0f, 2.0f, 2.0f};  // how far off the mesh a destination may lie
// A destination moved less than this from the current one slides the end of the path along
// instead of asking for a new path: chasing a moving target costs no path search.
constexpr float kSlideDestination = 1.0f;
constexpr float kMovedByGame = 1e-3f;  // documented on NavMeshAgent
// Within this many radii of its goal an agent stops steering round others (see Approach).
constexpr float kStraightStretch = 4;
// Below this speed an agent is settling, not going anywhere: it keeps facing as it was.
constexpr float kTurnSpeed = 0.1f;
constexpr int kFirstCapacity = 64;

bool PathPending(const dtCrowdAgent& ag) {
  return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

void StandStill(dtCrowdAgent& ag) {
  dtVset(ag.vel, 0, 0, 0);
  dtVset(ag.nvel, 0, 0, 0);
  dtVset(ag.dvel, 0, 0, 0);
}

}  // namespace

AgentCrowd::AgentCrowd(dtNavMesh& mesh, dtNavMeshQuery& query) : mesh_(mesh), query_(query) {}

AgentCrowd::~AgentCrowd() {
  for (NavMeshAgent* agent : agents_) agent->crowdIndex_ = -1;
}

void AgentCrowd::Add(NavMeshAgent& agent) {
  // Room for as many agents as the crowd seats, so that agents joining allocate nothing while
  // it has seats. Never from Recreate: ReseatAll walks this list while seating can recreate.
  agents_.reserve(static_cast<std::size_t>(std::max(capacity_, kFirstCapacity)));
  agents_.push_back(&agent);
  agent.settingsChanged_ = true;
  Seat(agent, agent.transform().position(), false);
}

void AgentCrowd::Remove(NavMeshAgent& agent) {
  Unseat(agent);
  std::erase(agents_, &agent);
}

bool AgentCrowd::Warp(NavMeshAgent& agent, const Vec3& position) {
  float nearest[3];
  if (!NearestPoly(query_, filter_, &position.x, kSeatReach, nearest)) return false;
  Seat(agent, position, false);
  Transform& t = agent.transform();
  t.SetPosition(Vec3(nearest[0], nearest[1], nearest[2]));
  agent.placedAt_ = t.position();
  return true;
}

void AgentCrowd::ReseatAll() {
  for (NavMeshAgent* agent : agents_) {
    const dtCrowdAgent* seated = agent->crowdIndex_ >= 0 ? crowd_->getAgent(agent->crowdIndex_) : nullptr;
    Seat(*agent, seated ? Vec3(seated->npos[0], seated->npos[1], seated->npos[2]) : agent->transform().position(), true);
  }
}

bool AgentCrowd::Seat(NavMeshAgent& agent, const Vec3& position, bool keepMotion) {
  float nearest[3];
  const dtPolyRef ref = NearestPoly(query_, filter_, &position.x, kSeatReach, nearest);
  if (agent.crowdIndex_ < 0) agent.placedAt_ = agent.transform().position();
  if (!ref) {
    Unseat(agent);
    return false;
  }
  if (agent.crowdIndex_ < 0) {
    if (!crowd_ || seated_ >= capacity_ || agent.radius_ > maxRadius_) {
      Recreate(crowd_ && seated_ >= capacity_ ? capacity_ + capacity_ / 2 : std::max(capacity_, kFirstCapacity),
               std::max(maxRadius_, agent.radius_));
    }
    const dtCrowdAgentParams params = ParamsOf(agent);
    agent.crowdIndex_ = crowd_->addAgent(nearest, &params);
    agent.settingsChanged_ = false;
    ++seated_;
  }
  // Seated by hand on the polygon found here: the crowd's own placement search is narrower.
  dtCrowdAgent& ag = *crowd_->getEditableAgent(agent.crowdIndex_);
  ag.corridor.reset(ref, nearest);
  ag.boundary.reset();
  dtVcopy(ag.npos, nearest);
  ag.state = DT_CROWDAGENT_STATE_WALKING;
  ag.topologyOptTime = 0;
  ag.targetReplanTime = 0;
  ag.nneis = 0;
  ag.ncorners = 0;
  if (!keepMotion) StandStill(ag);
  resting_.Forget(agent.crowdIndex_);
  crowd_->resetMoveTarget(agent.crowdIndex_);
  agent.destinationChanged_ = agent.hasDestination_;
  return true;
}

void AgentCrowd::Unseat(NavMeshAgent& agent) {
  if (agent.crowdIndex_ < 0) return;
  crowd_->removeAgent(agent.crowdIndex_);
  resting_.Forget(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  --seated_;
}

// A full crowd, or an agent wider than the crowd was made for, needs a new one; every seated
// agent is seated again in it, at rest, and asks for its path again.
void AgentCrowd::Recreate(int capacity, float maxRadius) {
  std::vector<std::pair<NavMeshAgent*, Vec3>> seated;
  for (NavMeshAgent* agent : agents_) {
    if (agent->crowdIndex_ < 0) continue;
    const float* p = crowd_->getAgent(agent->crowdIndex_)->npos;
    seated.emplace_back(agent, Vec3(p[0], p[1], p[2]));
    agent->crowdIndex_ = -1;
  }
  crowd_.reset(dtAllocCrowd());
  resting_.ForgetAll();
  crowd_->init(capacity, maxRadius, &mesh_);
  // Cheap avoidance: few velocity samples; a crowd of hundreds must cost well under a millisecond.
  dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
  avoidance.velBias = 0.5f;
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 1;
  avoidance.adaptiveDepth = 1;
  crowd_->setObstacleAvoidanceParams(0, &avoidance);
  capacity_ = capacity;
  maxRadius_ = maxRadius;
  resting_.Reserve(capacity);
  seated_ = 0;
  for (const auto& [agent, position] : seated) Seat(*agent, position, false);
}

unsigned char AgentCrowd::FlagsOf(const NavMeshAgent& agent, bool finalStretch) {
  // No per-frame visibility shortcuts: the grid mesh's few large polygons leave little to cut.
  unsigned char flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
  // An agent going nowhere stands: it is pushed aside by others but does not steer round them.
  const bool going = agent.hasDestination_ && !agent.isStopped_;
  if (agent.obstacleAvoidance_ && going && !finalStretch) flags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  return flags;
}

dtCrowdAgentParams AgentCrowd::ParamsOf(const NavMeshAgent& agent) const {
  dtCrowdAgentParams p{};
  p.radius = agent.radius_;
  p.height = agent.height_;
  p.maxAcceleration = agent.acceleration_;
  p.maxSpeed = agent.speed_;
  // Neighbours within four radii are steered around: enough for characters that walk in
  // packs, and what keeps a fight of hundreds under half a millisecond a frame.
  p.collisionQueryRange = agent.radius_ * 4;
  p.pathOptimizationRange = agent.radius_ * 30;
  p.separationWeight = 2;
  p.updateFlags = FlagsOf(agent, false);
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

void AgentCrowd::ApplySettings(NavMeshAgent& agent) {
  agent.settingsChanged_ = false;
  if (agent.radius_ > maxRadius_) {
    Recreate(capacity_, agent.radius_);  // seats this agent again with its new settings
    return;
  }
  const dtCrowdAgentParams params = ParamsOf(agent);
  crowd_->updateAgentParameters(agent.crowdIndex_, &params);
}

void AgentCrowd::ApplyDestination(NavMeshAgent& agent) {
  const int index = agent.crowdIndex_;
  dtCrowdAgent& ag = *crowd_->getEditableAgent(index);
  if (agent.isStopped_ || !agent.hasDestination_) {
    crowd_->resetMoveTarget(index);
    if (agent.isStopped_) StandStill(ag);
    agent.destinationChanged_ = false;
    return;
  }
  const float* goal = &agent.destination_.x;
  const bool nearOld = dtVdist(ag.targetPos, goal) <= kSlideDestination;
  if (nearOld && ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.corridor.moveTargetPosition(goal, &query_, &filter_)) {
    dtVcopy(ag.targetPos, ag.corridor.getTarget());
    ag.targetRef = ag.corridor.getLastPoly();
    agent.destinationChanged_ = false;
    return;
  }
  if (nearOld && PathPending(ag)) return;  // slid along once the path is in
  float point[3];
  const dtPolyRef ref = NearestPoly(query_, filter_, goal, kTargetReach, point);
  if (ref) {
    crowd_->requestMoveTarget(index, ref, point);
  } else {
    crowd_->resetMoveTarget(index);
  }
  agent.destinationChanged_ = false;
}

// Two adjustments for the last stretch to the goal, once the goal is among the path's corners
// (the distance left runs along them):
// - the crowd slows an agent only within two radii of its goal, too late to stop from full
//   speed: capping the speed at what the agent's acceleration can still brake from stops it on
//   the spot;
// - avoidance keeps an agent a radius off the mesh's edges (Detour expects meshes shrunk by the
//   radius; ours reach the tiles' rims), so a goal near an edge would be circled for ever:
//   the last stretch is walked straight, pushing through rather than steering.
void AgentCrowd::Approach(const NavMeshAgent& agent, dtCrowdAgent& ag) {
  ag.params.maxSpeed = agent.speed_;
  ag.params.updateFlags = FlagsOf(agent, false);
  const bool goalInSight = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
  if (!goalInSight || ag.targetState != DT_CROWDAGENT_TARGET_VALID) return;
  float left = dtVdist2D(ag.npos, ag.cornerVerts);
  for (int c = 1; c < ag.ncorners; ++c) left += dtVdist2D(&ag.cornerVerts[(c - 1) * 3], &ag.cornerVerts[c * 3]);
  ag.params.maxSpeed = std::min(agent.speed_, std::sqrt(2 * agent.acceleration_ * left));
  if (left < kStraightStretch * agent.radius_) ag.params.updateFlags = FlagsOf(agent, true);
}

void AgentCrowd::WriteTransform(NavMeshAgent& agent, const dtCrowdAgent& state, float dt) {
  Transform& t = agent.transform();
  // Turn towards where it is going, about the vertical, at the agent's angular speed. The
  // rotation is read before anything is written, while the transform's world values are fresh.
  const float vx = state.vel[0], vz = state.vel[2];
  if (vx * vx + vz * vz >= kTurnSpeed * kTurnSpeed && agent.angularSpeed_ > 0) {
    const Vec3 forward = t.forward();
    const float yaw = std::atan2(forward.x, forward.z);
    const float wanted = std::remainder(std::atan2(vx, vz) - yaw, 2 * glm::pi<float>());
    const float turn = glm::radians(agent.angularSpeed_) * dt;
    const float step = std::clamp(wanted, -turn, turn);
    if (std::abs(step) >= 1e-5f) t.SetRotation(glm::angleAxis(yaw + step, kUp));
  }
  const Vec3 at(state.npos[0], state.npos[1], state.npos[2]);
  if (at != agent.placedAt_) t.SetPosition(at);
  agent.placedAt_ = at;
}

void AgentCrowd::Update(float dt) {
  for (NavMeshAgent* agent : agents_) {
    const Vec3 at = agent->transform().position();
    if (glm::distance(at, agent->placedAt_) > kMovedByGame) Seat(*agent, at, false);
    if (agent->crowdIndex_ < 0) continue;
    if (agent->settingsChanged_) ApplySettings(*agent);
    if (agent->destinationChanged_) ApplyDestination(*agent);
    Approach(*agent, *crowd_->getEditableAgent(agent->crowdIndex_));
  }
  if (seated_ == 0 || dt <= 0) return;
  resting_.Step(*crowd_, dt);
  for (NavMeshAgent* agent : agents_) {
    if (agent->crowdIndex_ < 0) continue;
    const dtCrowdAgent& state = *crowd_->getAgent(agent->crowdIndex_);
    if (state.state == DT_CROWDAGENT_STATE_INVALID) {  // the crowd lost its polygon
      Unseat(*agent);
      continue;
    }
    WriteTransform(*agent, state, dt);
  }
}

Vec3 AgentCrowd::VelocityOf(const NavMeshAgent& agent) const {
  if (agent.crowdIndex_ < 0) return Vec3(0);
  const float* v = crowd_->getAgent(agent.crowdIndex_)->vel;
  return Vec3(v[0], v[1], v[2]);
}

}  // namespace platform
