#pragma once
/// A perspective view of the scene, and the conversions between world points and screen pixels.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

/// Looks along its object's forward (+z) with its up (+y), over the whole screen
/// (`Engine::screen()`). Screen points are pixels from the bottom-left corner, y up.
/// Asset fields: "fieldOfView", "nearClipPlane", "farClipPlane", "skyTopColor",
/// "skyHorizonColor", "skyBottomColor".
class Camera final : public ComponentOf<Camera, Component> {
 public:
  /// The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main();

  /// Vertical field of view in degrees, in (0, 180); typically 40 to 70.
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  /// Distance to the nearest point drawn, > 0; typically 0.3.
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance);
  /// Distance to the farthest point drawn, beyond the near plane.
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float distance);

  /// The screen size in pixels.
  int pixelWidth() const;
  int pixelHeight() const;
  /// Width over height of the screen.
  float aspect() const;

  /// The gradient behind the scene, by the direction of view.
  struct Sky {
    Rgba top{0.36f, 0.64f, 0.93f, 1};      ///< straight up
    Rgba horizon{0.78f, 0.90f, 0.98f, 1};  ///< level with the eye
    Rgba bottom{0.55f, 0.76f, 0.90f, 1};   ///< straight down
  };
  const Sky& sky() const { return sky_; }
  void SetSky(const Sky& sky) { sky_ = sky; }

  /// World to eye space, with the eye looking down -z (as GL expects).
  Mat4 viewMatrix() const;
  /// Eye space to clip space.
  Mat4 projectionMatrix() const;

  /// The screen point of `world`: x and y in pixels, z its distance in front of the camera
  /// along its forward axis (negative behind it, where x and y mean nothing).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// The world point at pixel (x, y) that lies `z` in front of the camera along its forward
  /// axis; the inverse of WorldToScreenPoint.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;

  /// Engine hooks: values read from a file are checked on waking; enabled cameras are known
  /// to the renderer.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 500;
  Sky sky_;
};

}  // namespace platform
