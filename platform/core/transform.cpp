#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace platform {

namespace {
// A zero scale flattens an axis; undoing it has no answer, so that axis keeps `fallback`.
Vec3 DivideScale(const Vec3& v, const Vec3& scale, const Vec3& fallback) {
  return {scale.x != 0 ? v.x / scale.x : fallback.x, scale.y != 0 ? v.y / scale.y : fallback.y,
          scale.z != 0 ? v.z / scale.z : fallback.z};
}

// Translation * rotation * scale, written out: the general matrix products this replaces only
// ever multiplied by the zeros and ones of the translation and scale matrices.
Mat4 LocalMatrix(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  Mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

// `a * b` for matrices whose bottom row is (0, 0, 0, 1), as every transform's is.
Mat4 AffineProduct(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int i = 0; i < 3; ++i) r[i] = a[0] * b[i][0] + a[1] * b[i][1] + a[2] * b[i][2];
  r[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
  return r;
}
}  // namespace

Transform::Transform(SceneObject& owner) { owner_ = &owner; }

// Transforms are copied along with their object, never on their own.
std::unique_ptr<Component> Transform::Clone() const { return nullptr; }

void Transform::MarkDirty() {
  if (dirty_) return;  // a dirty transform's children are dirty already
  dirty_ = true;
  ++changes_;
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  const Mat4 local = LocalMatrix(localPosition_, localRotation_, localScale_);
  if (parent_) {
    parent_->UpdateWorld();
    world_ = AffineProduct(parent_->world_, local);
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
}

Vec3 Transform::position() const {
  UpdateWorld();
  return Vec3(world_[3]);
}

void Transform::SetPosition(const Vec3& world) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world); }

void Transform::SetLocalPosition(const Vec3& local) {
  localPosition_ = local;
  MarkDirty();
}

Quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void Transform::SetRotation(const Quat& world) { SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world); }

void Transform::SetLocalRotation(const Quat& local) {
  localRotation_ = glm::normalize(local);
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& scale) {
  localScale_ = scale;
  MarkDirty();
}

Vec3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

const Mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  UpdateWorld();
  return Vec3(world_ * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  UpdateWorld();
  // Undo translation, rotation, then scale: cheaper and steadier than inverting the matrix.
  const Vec3 p = glm::inverse(worldRotation_) * (world - Vec3(world_[3]));
  return DivideScale(p, worldScale_, Vec3(0));
}

Vec3 Transform::InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo) {
  const Quat q = Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(const Vec3& axis, float angleDegrees, Space relativeTo) {
  const Quat q = glm::angleAxis(glm::radians(angleDegrees), glm::normalize(axis));
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Translate(const Vec3& offset, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::Self ? rotation() * offset : offset));
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool keepWorldPosition) {
  if (newParent == parent_) return;
  // A transform cannot go under itself or its own descendants.
  for (Transform* p = newParent; p; p = p->parent_) {
    if (p == this) return;
  }
  Transform* oldParent = parent_;
  auto relink = [&] {
    if (parent_) parent_->DetachChild(*this);
    if (newParent) newParent->AttachChild(*this);
  };
  if (!keepWorldPosition) {
    // The local values stay, so the world ones are not worked out at all: copies of templates
    // are put together this way, a few thousand at each level's start.
    relink();
  } else {
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    relink();
    if (newParent) {
      localPosition_ = newParent->InverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(glm::inverse(newParent->rotation()) * worldRot);
      localScale_ = DivideScale(worldScale, newParent->lossyScale(), localScale_);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  MarkDirty();
  SceneObject& obj = gameObject();
  if (obj.inScene()) obj.engine().OnParentChanged(obj, oldParent);
}

void Transform::AttachChild(Transform& child) {
  children_.push_back(&child);
  child.parent_ = this;
}

void Transform::DetachChild(Transform& child) {
  children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
  child.parent_ = nullptr;
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* child : children_) {
    if (child->gameObject().name() == name) return child;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* p = this; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

}  // namespace platform
