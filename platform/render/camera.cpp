/*
 * Turns a transform and three lens settings into view and projection matrices, and converts points
 * between world and screen. Setters check a value before storing it, and Awake checks the stored
 * ones again, both holding to 0 < near < far. WorldToScreenPoint and ScreenToWorldPoint bypass the
 * matrices and work from the transform and TanHalf, so a change to one needs the matching change
 * in the other. Enabling registers the camera with RenderSystem, which main() asks for the current
 * one.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/render/render_checks.h"
#include "platform/render/render_system.h"

namespace platform {

namespace {

constexpr const char* kType = "Camera";
constexpr float kDefaultFov = 60, kDefaultNear = 0.3f, kDefaultFar = 500;

// Both ends are excluded: at 180 degrees the half angle is 90, where the tangent has no finite
// value, and at 0 the conversions would divide by zero.
bool ValidFov(float degrees) { return std::isfinite(degrees) && degrees > 0 && degrees < 180; }
bool ValidNear(float distance) { return std::isfinite(distance) && distance > 0; }
bool ValidFar(float distance, float nearDistance) { return std::isfinite(distance) && distance > nearDistance; }

float TanHalf(float fovDegrees) { return std::tan(glm::radians(fovDegrees) * 0.5f); }

}  // namespace

Camera* Camera::main() { return Engine::Current().System<RenderSystem>().mainCamera(); }

void Camera::SetFieldOfView(float degrees) {
  if (render_checks::Accept(*this, kType, "fieldOfView", degrees, fieldOfView_, ValidFov(degrees), "between 0 and 180 degrees")) {
    fieldOfView_ = degrees;
  }
}

void Camera::SetNearClipPlane(float distance) {
  // Judged against the current far plane, so moving both planes outwards needs far set first:
  // going from 0.3 and 500 to 600 and 1000, a near of 600 is out of range while far is still 500.
  if (render_checks::Accept(*this, kType, "nearClipPlane", distance, near_, ValidNear(distance) && distance < far_,
                            "above 0 and below farClipPlane")) {
    near_ = distance;
  }
}

void Camera::SetFarClipPlane(float distance) {
  if (render_checks::Accept(*this, kType, "farClipPlane", distance, far_, ValidFar(distance, near_), "beyond nearClipPlane")) {
    far_ = distance;
  }
}

int Camera::pixelWidth() const { return gameObject().engine().screen().width; }
int Camera::pixelHeight() const { return gameObject().engine().screen().height; }

float Camera::aspect() const {
  const ScreenState& s = gameObject().engine().screen();
  return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

Mat4 Camera::viewMatrix() const {
  // The engine's camera looks down +z; GL's eye space looks down -z, so z flips on the way.
  const Transform& t = transform();
  // Inverts position and rotation alone; the object's scale is left out, so it does not distort
  // the view.
  const Mat4 toLocal = glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Mat4(1), -t.position());
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * toLocal;
}

Mat4 Camera::projectionMatrix() const { return glm::perspective(glm::radians(fieldOfView_), aspect(), near_, far_); }

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Transform& t = transform();
  const Vec3 local = glm::conjugate(t.rotation()) * (world - t.position());
  // Half the view's height at depth d is d * tanHalf: at 60 degrees and depth 10 that is about
  // 5.77, so a point 5.77 above the axis gets ndcY 1, the top edge.
  const float tanHalf = TanHalf(fieldOfView_);
  const float depth = local.z;
  // A point in the camera's plane has no screen position; keep the result finite.
  const float d = std::abs(depth) > 1e-6f ? depth : 1e-6f;
  const float ndcX = local.x / (d * tanHalf * aspect());
  const float ndcY = local.y / (d * tanHalf);
  return Vec3((ndcX + 1) * 0.5f * static_cast<float>(pixelWidth()), (ndcY + 1) * 0.5f * static_cast<float>(pixelHeight()), depth);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  const float ndcX = w > 0 ? screen.x / w * 2 - 1 : 0;
  const float ndcY = h > 0 ? screen.y / h * 2 - 1 : 0;
  const float tanHalf = TanHalf(fieldOfView_);
  const Vec3 local(ndcX * screen.z * tanHalf * aspect(), ndcY * screen.z * tanHalf, screen.z);
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

void Camera::Awake() {
  render_checks::Repair(*this, kType, "fieldOfView", fieldOfView_, kDefaultFov, ValidFov(fieldOfView_),
                        "between 0 and 180 degrees");
  render_checks::Repair(*this, kType, "nearClipPlane", near_, kDefaultNear, ValidNear(near_), "above 0");
  // Near is settled first because far is judged against it and its fallback depends on it: with
  // near 400 and far 100, the fallback is max(500, 800) = 800.
  if (!ValidFar(far_, near_)) {
    render_checks::Repair(*this, kType, "farClipPlane", far_, std::max(kDefaultFar, near_ * 2), false, "beyond nearClipPlane");
  }
}

void Camera::OnEnable() { gameObject().engine().System<RenderSystem>().Add(*this); }
void Camera::OnDisable() { gameObject().engine().System<RenderSystem>().Remove(*this); }

void Camera::VisitFields(FieldVisitor& v) {
  v.Field("fieldOfView", fieldOfView_, InRange(1, 179));
  v.Field("nearClipPlane", near_, AtLeast(kPositive));
  v.Field("farClipPlane", far_, AtLeast(kPositive));
  v.Field("skyTopColor", sky_.top);
  v.Field("skyHorizonColor", sky_.horizon);
  v.Field("skyBottomColor", sky_.bottom);
}

}  // namespace platform
