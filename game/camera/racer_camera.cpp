#include "game/camera/racer_camera.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/render/camera.h"
#include "platform/tween/tweens.h"

namespace game {

using platform::Quat;
using platform::Vec3;

namespace {
constexpr const char* kCameraTypeNames[] = {"LAUNCH", "FIGHT", "JUMP", "KICK", "FLY"};
}  // namespace

void RacerCamera::CameraLocation::VisitFields(platform::FieldVisitor& v) {
  v.Field("cameraType", cameraType, kCameraTypeNames);
  v.Field("position", position);
  v.Field("rotation", rotation);
  v.Field("fov", fov);
}

void RacerCamera::VisitFields(platform::FieldVisitor& v) {
  v.Field("lockYRotation", lockYRotation);
  v.Field("lockZRotation", lockZRotation);
  v.Field("lockXRotation", lockXRotation);
  v.Field("lockYPosition", lockYPosition);
  v.Field("lockZPosition", lockZPosition);
  v.Field("lockXPosition", lockXPosition);
  v.Field("playerBody", playerBody);
  v.Field("cameraSmoothTime", cameraSmoothTime);
  v.Field("lookAt", lookAt);
  v.Field("offset", offset);
  v.Field("targetOffset", targetOffset);
  v.Field("follow", follow);
  v.Field("rotate", rotate);
  v.Field("cameraLocations", cameraLocations);
}

void RacerCamera::SwitchTarget(platform::Transform& target, float seconds) {
  platform::Transform* body = playerBody.Get();
  if (!body) return;
  body->SetParent(&target, true);
  if (seconds > 0) {
    platform::Tweens::LocalMove(*body, Vec3(0), seconds);
  } else {
    body->SetLocalPosition(Vec3(0));
  }
}

void RacerCamera::SwitchCamera(CameraType type, bool tween, float tweenDuration, std::function<void()> callback) {
  for (const CameraLocation& entry : cameraLocations) {
    if (entry.cameraType != type) continue;
    platform::Camera* camera = platform::Camera::main();
    StartTask(LocalTransition(entry, tween ? tweenDuration : 0, std::move(callback)));
    if (camera && entry.fov > 0) {
      if (tween) {
        platform::Tweens::FieldOfView(*camera, entry.fov, tweenDuration);
      } else {
        camera->SetFieldOfView(entry.fov);
      }
    }
    return;
  }
}

void RacerCamera::LookAtFocus(platform::Transform& camera) const {
  if (const platform::Transform* body = playerBody.Get()) camera.LookAt(body->position() + offset);
}

platform::Task RacerCamera::LocalTransition(CameraLocation cameraLocation, float duration,
                                           std::function<void()> callback) {
  transition = true;
  platform::Camera* main = platform::Camera::main();
  if (!main) {
    transition = false;
    co_return;
  }
  platform::Transform& camera = main->transform();
  const Quat goal = platform::Euler(cameraLocation.rotation);
  if (duration == 0) {
    camera.SetLocalPosition(cameraLocation.position);
    camera.SetLocalRotation(goal);
    if (callback) callback();
    transition = false;
    co_return;
  }
  const Vec3 p0 = camera.localPosition();
  const Quat r0 = camera.localRotation();
  const Vec3 o0 = offset;
  float time = 0;
  while (time < duration) {
    time += platform::Time::fixedDeltaTime();
    const float f = glm::clamp(time / duration, 0.0f, 1.0f);
    camera.SetLocalPosition(glm::mix(p0, cameraLocation.position, f));
    const Quat shorter = glm::dot(r0, goal) < 0 ? -goal : goal;
    camera.SetLocalRotation(glm::normalize(glm::lerp(r0, shorter, f)));
    offset = glm::mix(o0, targetOffset, f);
    if (lookAt) LookAtFocus(camera);
    co_await platform::NextPhysicsStep();
  }
  if (callback) callback();
  transition = false;
}

}  // namespace game
