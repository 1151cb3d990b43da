#pragma once
/// The camera rig: the main camera (its child) takes named presets inside the rig, at once or by
/// a transition over physics steps; the focus object is moved between targets.

#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"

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
  platform::Event<> onSlowmoEvent;
  std::vector<CameraLocation> cameraLocations;
  bool transition = false;

  /// Parents the focus object to `target` and brings it to the target's origin, by a tween
  /// over `seconds` or at once.
  void SwitchTarget(platform::Transform& target, float seconds);
  /// Applies the first preset of `type`; `callback` (may be empty) runs when it is in place.
  void SwitchCamera(CameraType type, bool tween, float tweenDuration, std::function<void()> callback);

  void VisitFields(platform::FieldVisitor& v) override;

 private:
  platform::Task LocalTransition(CameraLocation cameraLocation, float duration, std::function<void()> callback);
  void LookAtFocus(platform::Transform& camera) const;
};

}  // namespace game
