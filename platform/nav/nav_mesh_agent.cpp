/*
 * Holds an agent's settings and destination and marks what changed, while NavigationWorld does the
 * joining, leaving, warping and velocity lookup. Setters reject bad numbers with a logged error,
 * store good ones and mostly raise settingsChanged_ or destinationChanged_ rather than calling the
 * world. A non-negative crowdIndex_ means the agent has a seat on the mesh.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/nav/navigation_world.h"

namespace platform {

// Members missing from this list take their in-class defaults: crowdIndex_ is -1, so the copy does
// not claim the source's seat, and settingsChanged_ is true.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : ComponentOf(other),
      speed_(other.speed_),
      acceleration_(other.acceleration_),
      angularSpeed_(other.angularSpeed_),
      radius_(other.radius_),
      height_(other.height_),
      isStopped_(other.isStopped_),
      obstacleAvoidance_(other.obstacleAvoidance_) {}

bool NavMeshAgent::CheckPositive(float value, const char* what, bool allowZero) const {
  // The finite test matters for infinity, which would pass value > 0; NaN fails the comparisons
  // anyway.
  if (std::isfinite(value) && (value > 0 || (allowZero && value == 0))) return true;
  gameObject().engine().log().Write(LogLevel::Error, "NavMeshAgent on '" + gameObject().name() + "': " + what + " must be " +
                                                         (allowZero ? "at least 0" : "above 0") + "; kept the old value");
  return false;
}

void NavMeshAgent::SetDestination(const Vec3& destination) {
  if (!std::isfinite(destination.x) || !std::isfinite(destination.y) || !std::isfinite(destination.z)) {
    gameObject().engine().log().Write(LogLevel::Error,
                                      "NavMeshAgent on '" + gameObject().name() + "': destination must be finite; ignored");
    return;
  }
  // hasDestination_ is tested too because destination_ starts at (0, 0, 0): without it, a first
  // order to walk to the origin would be dropped as a repeat.
  if (hasDestination_ && destination == destination_) return;
  destination_ = destination;
  hasDestination_ = true;
  destinationChanged_ = true;
}

void NavMeshAgent::SetSpeed(float speed) {
  if (!CheckPositive(speed, "speed", true)) return;
  speed_ = speed;
  settingsChanged_ = true;
}

void NavMeshAgent::SetAcceleration(float acceleration) {
  if (!CheckPositive(acceleration, "acceleration", true)) return;
  acceleration_ = acceleration;
  settingsChanged_ = true;
}

void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) {
  // Turning speed is stored without raising settingsChanged_, unlike the other numeric settings.
  if (CheckPositive(degreesPerSecond, "angular speed", true)) angularSpeed_ = degreesPerSecond;
}

void NavMeshAgent::SetRadius(float radius) {
  if (!CheckPositive(radius, "radius", false)) return;
  radius_ = radius;
  settingsChanged_ = true;
}

void NavMeshAgent::SetHeight(float height) {
  if (!CheckPositive(height, "height", false)) return;
  height_ = height;
  settingsChanged_ = true;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  if (stopped == isStopped_) return;
  isStopped_ = stopped;
  // Stopping and resuming go through the destination flag; destination_ itself is untouched, so it
  // is still there on resuming.
  destinationChanged_ = true;
}

void NavMeshAgent::SetObstacleAvoidance(bool avoid) {
  if (avoid == obstacleAvoidance_) return;
  obstacleAvoidance_ = avoid;
  settingsChanged_ = true;
}

Vec3 NavMeshAgent::velocity() const {
  if (crowdIndex_ < 0) return Vec3(0);
  return gameObject().engine().System<NavigationWorld>().VelocityOf(*this);
}

bool NavMeshAgent::Warp(const Vec3& position) {
  if (!isActiveAndEnabled()) return false;
  return gameObject().engine().System<NavigationWorld>().Warp(*this, position);
}

void NavMeshAgent::OnEnable() { gameObject().engine().System<NavigationWorld>().Add(*this); }

void NavMeshAgent::OnDisable() { gameObject().engine().System<NavigationWorld>().Remove(*this); }

void NavMeshAgent::VisitFields(FieldVisitor& v) {
  v.Field("speed", speed_, AtLeast(0));
  v.Field("acceleration", acceleration_, AtLeast(0));
  v.Field("angularSpeed", angularSpeed_, AtLeast(0));
  v.Field("radius", radius_, InRange(0.001, 100));  // Detour aborts on 0 or less
  v.Field("height", height_, InRange(0.001, 100));
  v.Field("isStopped", isStopped_);
  v.Field("obstacleAvoidance", obstacleAvoidance_);
  // Raised on every visit, changed values or not, because the visitor gets the fields directly and
  // bypasses the setters.
  settingsChanged_ = true;
}

}  // namespace platform
