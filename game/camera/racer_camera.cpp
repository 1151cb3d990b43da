/*
 * Moves a camera rig after a focus transform on each physics step, and moves the main camera
 * between presets. FixedUpdate aims, follows and turns, each under its own switch. SwitchCamera
 * starts LocalTransition, and SwitchPlayer a short look-at tween; both set `transition`, which
 * keeps FixedUpdate from aiming the camera until they finish. `offset`, the point looked at
 * relative to the focus, is shared by all of these.
 */
#include "game/camera/racer_camera.h"

#include <glm/gtc/quaternion.hpp>

#include "game/camera/smooth_damp.h"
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

// Moves the focus itself, not the camera: playerBody becomes a child of the target and its local
// position goes to zero, after which it travels with the target. A time of zero or less places it
// at once.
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

// The first preset of the given type wins. With no match nothing changes and the callback is not
// called. A preset whose fov is zero or less leaves the field of view alone.
void RacerCamera::SwitchCamera(CameraType type, bool tween, float tweenDuration, platform::InlineFunction<void()> callback) {
  for (const CameraLocation& entry : cameraLocations) {
    if (entry.cameraType != type) continue;
    platform::Camera* camera = platform::Camera::main();
    StartTask(LocalTransition(entry, tween ? tweenDuration : 0, std::move(callback)));
    if (camera && entry.fov > 0) {
      // A zero-length tween would only land on the next physics step; the preset is meant to
      // be complete when SwitchCamera returns.
      if (tween && tweenDuration > 0) {
        platform::Tweens::FieldOfView(*camera, entry.fov, tweenDuration);
      } else {
        camera->SetFieldOfView(entry.fov);
      }
    }
    return;
  }
}

void RacerCamera::FixedUpdate() {
  const platform::Transform* body = playerBody.Get();
  if (!body) return;
  const float dt = platform::Time::fixedDeltaTime();
  platform::Transform& rig = transform();
  if (lookAt && !transition) {
    if (platform::Camera* main = platform::Camera::main()) LookAtFocus(main->transform());
  }
  if (follow) {
    const Vec3 current = rig.position();
    Vec3 goal = body->position();
    // A locked axis takes the rig's own coordinate as its goal, leaving no distance to cover on
    // that axis.
    if (lockXPosition) goal.x = current.x;
    if (lockYPosition) goal.y = current.y;
    if (lockZPosition) goal.z = current.z;
    rig.SetPosition(SmoothDamp(current, goal, cameraVelocity, cameraSmoothTime, dt));
  }
  // Each step closes 12% of the remaining angle, so 10 degrees apart becomes 8.8 after one step.
  if (rotate) {
    // The locks zero quaternion components, not Euler angles: cheap, and close enough for the
    // small turns the rig makes.
    Quat r = glm::slerp(rig.rotation(), body->rotation(), 0.12f);
    if (lockXRotation) r.x = 0;
    if (lockYRotation) r.y = 0;
    if (lockZRotation) r.z = 0;
    // Zeroing components leaves a quaternion that is no longer of unit length, so it is normalised
    // before use.
    rig.SetRotation(glm::normalize(r));
  }
  if (revolve_) rig.Rotate(Vec3(0, 1, 0), 10 * dt, platform::Space::Self);
}

// The look-at point is fixed when the call is made; a target that moves during the 0.3 s is
// tracked only after arrival.
void RacerCamera::SwitchPlayer(platform::Transform& newTransform) {
  transition = true;
  const Vec3 towards = newTransform.position() + offset;
  // With no body FixedUpdate returns early, so the rig stands still while the camera turns.
  playerBody = nullptr;
  platform::Camera* main = platform::Camera::main();
  // Holds Refs, not raw pointers, because the rig or the new focus may be destroyed before the
  // tween completes.
  auto arrive = [self = platform::Ref<RacerCamera>(this), focus = platform::Ref<platform::Transform>(&newTransform)] {
    if (!self) return;
    self->transition = false;
    self->playerBody = focus;
    self->follow = true;
  };
  if (!main) {
    arrive();
    return;
  }
  platform::Tweens::LookAt(main->transform(), towards, 0.3f).OnComplete(std::move(arrive));
}

void RacerCamera::LookAtFocus(platform::Transform& camera) const {
  if (const platform::Transform* body = playerBody.Get()) camera.LookAt(body->position() + offset);
}

// The preset is taken by value because the coroutine outlives the caller's loop over
// cameraLocations.
platform::Task RacerCamera::LocalTransition(CameraLocation cameraLocation, float duration,
                                            platform::InlineFunction<void()> callback) {
  transition = true;
  platform::Camera* main = platform::Camera::main();
  // Without a main camera the callback is not called.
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
    // Time advances before it is used, and the clamp makes the last pass land on the preset: 0.05
    // s with steps of 0.02 gives 0.4, 0.8 and 1.
    const float f = glm::clamp(time / duration, 0.0f, 1.0f);
    camera.SetLocalPosition(glm::mix(p0, cameraLocation.position, f));
    // A quaternion and its negative are the same rotation; flipping the sign on a negative dot
    // product makes the blend take the shorter way round.
    const Quat shorter = glm::dot(r0, goal) < 0 ? -goal : goal;
    camera.SetLocalRotation(glm::normalize(glm::lerp(r0, shorter, f)));
    offset = glm::mix(o0, targetOffset, f);
    // FixedUpdate does not aim during a transition, so it is done here, after `offset` has moved
    // on.
    if (lookAt) LookAtFocus(camera);
    co_await platform::NextPhysicsStep();
  }
  // The callback runs while `transition` is still set, so FixedUpdate's aiming resumes only after
  // it.
  if (callback) callback();
  transition = false;
}

}  // namespace game
