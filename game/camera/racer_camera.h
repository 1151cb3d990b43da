#pragma once
/// The camera rig: the main camera (its child) takes named presets inside the rig, at once or by
/// a transition over physics steps; the focus object is moved between targets.

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/inline_function.h"

namespace game {

class RacerCamera final : public platform::ComponentOf<RacerCamera> {
 public:
  enum class CameraType { LAUNCH = 0, FIGHT = 1, JUMP = 2, KICK = 3, FLY = 4 };

  /// One preset of the main camera inside the rig.
  struct CameraLocation {
    CameraType cameraType = CameraType::LAUNCH;
    platform::Vec3 position{0, 0, 0};
    platform::Vec3 rotation{0, 0, 0};  ///< Euler angles, degrees
    float fov = 0;                     ///< degrees; 0 or less keeps the field of view
    void VisitFields(platform::FieldVisitor& v);
  };

  bool lockYRotation = false;
  bool lockZRotation = false;
  bool lockXRotation = false;
  bool lockYPosition = false;
  bool lockZPosition = false;
  bool lockXPosition = false;
  platform::Ref<platform::Transform> playerBody;  ///< the focus object
  float cameraSmoothTime = 0.05f;
  platform::Vec3 cameraVelocity{0, 0, 0};
  bool lookAt = false;
  platform::Vec3 offset{0, 0, 0};
  platform::Vec3 targetOffset{0, 0, 0};
  bool follow = false;
  bool rotate = false;
  platform::Event<> onSlowmoEvent;  ///< kept for editor-bound listeners; nothing here invokes it
  std::vector<CameraLocation> cameraLocations;
  bool transition = false;  ///< a preset transition or focus switch runs; the step's look-at waits

  bool LockYPosition() const { return lockYPosition; }
  void LockYPosition(bool value) { lockYPosition = value; }
  bool LockZPosition() const { return lockZPosition; }
  void LockZPosition(bool value) { lockZPosition = value; }
  bool LockXPosition() const { return lockXPosition; }
  void LockXPosition(bool value) { lockXPosition = value; }
  platform::Transform* PlayerBody() const { return playerBody.Get(); }
  bool LookAt() const { return lookAt; }
  void LookAt(bool value) { lookAt = value; }
  platform::Vec3 Offset() const { return offset; }
  void Offset(platform::Vec3 value) { offset = value; }
  platform::Vec3 TargetOffset() const { return targetOffset; }
  void TargetOffset(platform::Vec3 value) { targetOffset = value; }
  bool Follow() const { return follow; }
  void Follow(bool value) { follow = value; }
  bool Rotate() const { return rotate; }
  void Rotate(bool value) { rotate = value; }
  bool detached() const { return detached_; }
  void detached(bool value) { detached_ = value; }
  /// The rig spins slowly about its own vertical axis.
  bool revolve() const { return revolve_; }
  void revolve(bool value) { revolve_ = value; }

  /// Parents the focus object to `target` and brings it to the target's origin, by a tween
  /// over `seconds` or at once.
  void SwitchTarget(platform::Transform& target, float seconds);
  /// Applies the first preset of `type`; `callback` (may be empty) runs when it is in place.
  void SwitchCamera(CameraType type, bool tween, float tweenDuration, platform::InlineFunction<void()> callback);
  void SwitchFocusedObject(platform::Transform* objectToFocus) { playerBody = objectToFocus; }
  /// Turns the camera to the new focus over 0.3 s, then follows it.
  void SwitchPlayer(platform::Transform& newTransform);

  /// Follows the focus object: look-at, smoothed position, eased rotation, revolve.
  void FixedUpdate() override;

  void VisitFields(platform::FieldVisitor& v) override;

 private:
  platform::Task LocalTransition(CameraLocation cameraLocation, float duration, platform::InlineFunction<void()> callback);
  void LookAtFocus(platform::Transform& camera) const;

  bool detached_ = false;
  bool revolve_ = false;
};

}  // namespace game
